#pragma once

#include "TApplication.h"

#include <QStringList>

// Captures the default error report for the life of the object, so a test can
// check which errors reached the user instead of a message box popping up.
class ErrorCapture
{
public:
    ErrorCapture()
    {
        m_previous = TApplication::setReporter([this](const QString &m) { m_messages << m; });
    }
    ~ErrorCapture() { TApplication::setReporter(std::move(m_previous)); }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    const QStringList &messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    QStringList m_messages;
    TApplication::Reporter m_previous;
};
