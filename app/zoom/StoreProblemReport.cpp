/*
 * Gathers messages and shows them joined in one report from the event loop.
 */
#include "StoreProblemReport.h"

#include "TApplication.h"

StoreProblemReport::StoreProblemReport(QObject *parent)
    : QObject(parent)
{
}

void StoreProblemReport::add(const QString &message)
{
    if (message.isEmpty() || m_shown.contains(message) || m_pending.contains(message))
        return;
    // Only a batch's first message queues show().
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &StoreProblemReport::show, Qt::QueuedConnection);
    m_pending.append(message);
}

void StoreProblemReport::show()
{
    // Emptied before the report opens, so a message added meanwhile queues another.
    const QStringList messages = m_pending;
    m_pending.clear();
    m_shown += messages;
    if (!messages.isEmpty())
        TApplication::showException(messages.join(QStringLiteral("\n\n")));
}
