#include "LessonWindow.h"

#include "Exception.h"

namespace {
LessonWindow *mainWindow = nullptr;
}

LessonWindow::~LessonWindow() = default;

LessonWindow *LessonWindow::main()
{
    // A lesson entry point used with no window is a fault of the program,
    // said as an error rather than a crash.
    if (!mainWindow)
        throw Exception(QStringLiteral("Nessuna finestra principale per mostrare la lezione"));
    return mainWindow;
}

void LessonWindow::setMain(LessonWindow *window)
{
    mainWindow = window;
}

void LessonWindow::unsetMain(LessonWindow *window)
{
    if (mainWindow == window)
        mainWindow = nullptr;
}
