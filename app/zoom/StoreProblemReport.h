#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Tells the user what went wrong with the settings file, once per run: the
// panels hand their messages over while they jump (a save that failed, a
// damaged file set aside), and the report shows them through the default
// error report only after the command under way has finished, so a panel
// arrangement is never interrupted. Messages handed over together make one
// report; a message already shown in this run is not shown again.
class StoreProblemReport : public QObject
{
    Q_OBJECT
public:
    explicit StoreProblemReport(QObject *parent = nullptr);

    void add(const QString &message);

private:
    void show();

    QStringList m_pending;
    QStringList m_shown;
};
