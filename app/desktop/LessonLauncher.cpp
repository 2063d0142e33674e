#include "LessonLauncher.h"

#include "Exception.h"
#include "LessonDrop.h"
#include "LessonOpener.h"
#include "LessonResume.h"
#include "LessonSession.h"
#include "LessonWindow.h"
#include "RawPath.h"
#include "RunningInstance.h"
#include "ShadowFolder.h"
#include "TApplication.h"
#include "TForm.h"
#include "CommandLine.h"
#include "Velto_Panel.h"

#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

// At most this many reasons are listed when several handed-over lessons fail.
constexpr int ReasonsListed = 5;

QString messageOf(const std::exception &e)
{
    if (const auto *ours = dynamic_cast<const Exception *>(&e))
        return ours->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

LessonLauncher::LessonLauncher(const QString &lessonPath, const QString &socketPath, QObject *parent)
    : QObject(parent), m_lessonPath(lessonPath), m_instance(new RunningInstance(socketPath, this))
{
    connect(m_instance, &RunningInstance::lessonReceived, this, &LessonLauncher::received);
    connect(m_instance, &RunningInstance::frontRequested, this, &LessonLauncher::frontRequested);
}

LessonLauncher::~LessonLauncher() = default;

bool LessonLauncher::startHere()
{
    // The running program reports a lesson it cannot open itself; with no
    // lesson it only comes to the front.
    if (m_instance->handOver(m_lessonPath)) {
        m_exitCode = 0;
        return false;
    }
    // This start is the running program: what programs that no longer run
    // left of their shadow folders goes.
    ShadowFolder::removeStale();
    if (!m_lessonPath.isEmpty()) {
        try {
            LessonOpener::check(m_lessonPath);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "parvolino: %s\n", e.what());
            m_exitCode = CommandLine::FailureExitCode;
            return false;
        }
    }
    m_instance->listen();
    return true;
}

void LessonLauncher::mainWindowShown()
{
    mainWindowShown(*LessonWindow::main());
}

void LessonLauncher::mainWindowShown(LessonWindow &window)
{
    m_window = &window;
    m_drop = new LessonDrop([this](const QString &path) { openLesson(path); }, this);
    m_drop->watch(window.form());
    for (const LessonWindow::ContentPanel &content : window.contentPanels())
        m_drop->watch(content.panel);
    // From the event loop, once the showing under way has ended.
    QTimer::singleShot(0, this, [this] {
        m_shown = true;
        if (!m_handedOver.isEmpty()) {
            openHandedOver();
            return;
        }
        // With no lesson given, the lesson open at the last exit comes back.
        if (m_lessonPath.isEmpty()) {
            TApplication::dispatch([this] {
                if (LessonResume *resume = m_window->session()->resume())
                    resume->reopenLast();
            });
            return;
        }
        const QString path = m_lessonPath;
        m_lessonPath.clear();
        TApplication::dispatch([&] { openLesson(path); });
    });
}

void LessonLauncher::received(const QByteArray &path)
{
    if (!m_shown) {
        // Kept until the splash and the first arrangement are over; the
        // latest lesson wins.
        m_lessonPath.clear();
        m_handedOver = {path};
        return;
    }
    m_handedOver << path;
    // Taken up once the report on the screen is closed.
    if (!m_reporting)
        openHandedOver();
}

void LessonLauncher::frontRequested()
{
    if (m_shown)
        TApplication::dispatch([this] { LessonOpener::bringToFront(*m_window); });
}

void LessonLauncher::openHandedOver()
{
    m_reporting = true;
    while (!m_handedOver.isEmpty()) {
        const QList<QByteArray> batch = std::exchange(m_handedOver, {});
        TApplication::dispatch([&] {
            LessonOpener::bringToFront(*m_window);
            QStringList failures;
            for (const QByteArray &path : batch) {
                try {
                    openLesson(RawPath::fromBytes(path));
                } catch (const std::exception &e) {
                    failures << messageOf(e);
                }
            }
            if (failures.size() == 1)
                throw Exception(failures.first());
            if (failures.size() > 1) {
                QString text = QStringLiteral("%1 lezioni passate a Parvolino non si sono potute aprire:\n")
                                   .arg(failures.size());
                for (const QString &reason : failures.first(qMin(failures.size(), ReasonsListed)))
                    text += QLatin1Char('\n') + reason;
                if (failures.size() > ReasonsListed)
                    text += QStringLiteral("\n\u2026 e altre %1.").arg(failures.size() - ReasonsListed);
                throw Exception(text);
            }
        });
    }
    m_reporting = false;
}

void LessonLauncher::openLesson(const QString &path)
{
    LessonOpener::openPath(*m_window, path);
}
