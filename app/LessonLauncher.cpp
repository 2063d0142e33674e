#include "LessonLauncher.h"

#include "Exception.h"
#include "LessonDrop.h"
#include "LessonOpener.h"
#include "RunningInstance.h"
#include "TApplication.h"
#include "CommandLine.h"
#include "frm_main.h"
#include "Velto_Panel.h"

#include <QTimer>

#include <cstdio>

LessonLauncher::LessonLauncher(const QString &lessonPath, const QString &socketPath, QObject *parent)
    : QObject(parent), m_lessonPath(lessonPath), m_instance(new RunningInstance(socketPath, this))
{
    connect(m_instance, &RunningInstance::lessonReceived, this, &LessonLauncher::received);
}

LessonLauncher::~LessonLauncher() = default;

bool LessonLauncher::startHere()
{
    if (!m_lessonPath.isEmpty()) {
        // The running program reports a lesson it cannot open itself.
        if (m_instance->handOver(m_lessonPath)) {
            m_exitCode = 0;
            return false;
        }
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
    m_drop = new LessonDrop([this](const QString &path) { openLesson(path); }, this);
    m_drop->watch(Form1);
    for (TVeltoPanel *panel : {Form1->PNL_CODICE, Form1->PNL_UNIT, Form1->PNL_DETTAGLI, Form1->PNL_MANUALE})
        m_drop->watch(panel);
    // From the event loop, once the showing under way has ended.
    QTimer::singleShot(0, this, [this] {
        m_shown = true;
        // With no lesson given, the lesson open at the last exit comes back.
        if (m_lessonPath.isEmpty()) {
            TApplication::dispatch([] { Form1->ReopenLastLesson(); });
            return;
        }
        const QString path = m_lessonPath;
        m_lessonPath.clear();
        TApplication::dispatch([&] { openLesson(path); });
    });
}

void LessonLauncher::received(const QString &path)
{
    if (!m_shown) {
        // Kept until the splash and the first arrangement are over; the
        // latest lesson wins.
        m_lessonPath = path;
        return;
    }
    TApplication::dispatch([&] {
        LessonOpener::bringToFront();
        openLesson(path);
    });
}

void LessonLauncher::openLesson(const QString &path)
{
    LessonOpener::openPath(path);
}
