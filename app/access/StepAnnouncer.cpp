/*
 * Speaks the table's current step through an invisible, zero-sized widget whose accessible name is
 * the message. The factory gives that widget the Notification role, and announce() sets the name
 * before showing it, so the new text is in place when it appears.
 */
#include "StepAnnouncer.h"

#include "TField.h"
#include "TTable.h"

#include <QAccessibleWidget>

namespace {
QAccessibleInterface *notificationFactory(const QString &, QObject *object)
{
    if (auto *announcer = qobject_cast<StepAnnouncer *>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    return nullptr;
}
} // namespace

StepAnnouncer::StepAnnouncer(QWidget *window, TTable *table)
    : QWidget(window)
    , m_table(table)
{
    // Factories are global to the process; the static initialiser installs this one once, however
    // many announcers are built.
    static const bool installed = [] {
        QAccessible::installFactory(notificationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("StepAnnouncer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

// Step 3 of 12 with caption " Form " gives "Passo 3 di 12: Form"; a blank caption leaves "Passo 3
// di 12".
QString StepAnnouncer::message(int step, int count, const QString &caption)
{
    const QString where = QStringLiteral("Passo %1 di %2").arg(step).arg(count);
    const QString said = caption.trimmed();
    return said.isEmpty() ? where : QStringLiteral("%1: %2").arg(where, said);
}

void StepAnnouncer::announce()
{
    if (!m_table->Active())
        return;
    const TField *caption = m_table->FindField(QStringLiteral("DIDASCALIA"));
    setAccessibleName(message(m_table->RecNo(), m_table->RecordCount(), caption ? caption->AsString() : QString()));
    // A notification is spoken when it appears: hidden and shown again, it
    // appears once more for each step, even when two steps read alike.
    hide();
    show();
}
