/*
 * Puts the platform's limits on standard error and then in a modal box, by way of a queued call.
 */
#include "PlatformNotice.h"

#include "PlatformSetup.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

PlatformNotice::PlatformNotice(QObject *parent)
    : QObject(parent)
{
}

void PlatformNotice::sayOnce()
{
    QMetaObject::invokeMethod(this, &PlatformNotice::say, Qt::QueuedConnection);
}

void PlatformNotice::say()
{
    if (m_said)
        return;
    // Set before the box opens: exec() runs an event loop, in which a second queued say() would
    // arrive.
    m_said = true;
    const QString text = PlatformSetup::limitsOf(QGuiApplication::platformName());
    if (text.isEmpty())
        return;
    std::fprintf(stderr, "parvolino: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("PlatformNotice"));
    box.exec();
}
