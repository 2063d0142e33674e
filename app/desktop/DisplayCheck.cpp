/*
 * Finds out in two stages that no display can be had. problem() looks only at environment
 * variables, before any connection is tried; between guardApplicationStart() and
 * applicationStarted() a message handler catches the fatal message Qt gives when a named display
 * fails. Both word the reason through noDisplayText().
 */
#include "DisplayCheck.h"

#include "CommandLine.h"

#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt reports a platform it could not start as a fatal message, then aborts.
void startHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // While the guard is installed a fatal message ends the process here whatever its cause, so
    // the guard belongs only around the creation of the application object.
    if (type == QtFatalMsg) {
        const QByteArray text = (DisplayCheck::noDisplayText(
                                     QStringLiteral("lo schermo %1 non risponde")
                                         .arg(qEnvironmentVariable("DISPLAY", QStringLiteral("indicato"))))
                                 + QLatin1Char('\n'))
                                    .toLocal8Bit();
        std::fputs(text.constData(), stderr);
        // Returning would let Qt abort, and _exit() flushes no stdio buffers, so the text has to
        // go out first.
        std::fflush(stderr);
        ::_exit(CommandLine::FailureExitCode);
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

QString DisplayCheck::noDisplayText(const QString &detail)
{
    return QStringLiteral("parvolino: nessuno schermo disponibile (%1). Parvolino si avvia dentro una sessione "
                          "grafica, dove la variabile DISPLAY indica lo schermo.")
        .arg(detail);
}

QString DisplayCheck::problem(const QString &platforms, const QString &display, const QString &waylandDisplay)
{
    const QStringList tried = platforms.isEmpty() ? QStringList{QStringLiteral("xcb")}
                                                  : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One usable entry is enough: with "wayland;xcb", DISPLAY ":0" and no WAYLAND_DISPLAY, the
    // first entry is passed over and the second returns empty.
    for (const QString &entry : tried) {
        // "xcb:option=value" names the platform before the colon.
        const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (platform == QLatin1String("xcb")) {
            if (!display.isEmpty())
                return QString();
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            if (!waylandDisplay.isEmpty())
                return QString();
        } else {
            // offscreen, minimal, vnc and the like need nothing of the environment.
            return QString();
        }
    }
    return noDisplayText(QStringLiteral("la variabile DISPLAY non \u00e8 impostata"));
}

QString DisplayCheck::problem()
{
    return problem(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                   qEnvironmentVariable("WAYLAND_DISPLAY"));
}

void DisplayCheck::guardApplicationStart()
{
    previousHandler = qInstallMessageHandler(startHandler);
}

void DisplayCheck::applicationStarted()
{
    // Puts back the handler that guardApplicationStart() displaced, so later fatal messages take
    // their usual course.
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}
