#pragma once

#include "EInOutError.h"

// What SafeFileWriter throws: the message "Impossibile salvare PATH: REASON",
// with the reason and the system error behind it (0 when the writer itself
// refused) kept apart, for a caller that says it in its own words.
class ESaveError : public EInOutError
{
public:
    ESaveError(const QString &path, const QString &reason, int systemError = 0)
        : EInOutError(QStringLiteral("Impossibile salvare %1: %2").arg(path, reason)),
          m_reason(reason),
          m_systemError(systemError)
    {
    }

    QString reason() const { return m_reason; }
    int systemError() const { return m_systemError; }

private:
    QString m_reason;
    int m_systemError;
};
