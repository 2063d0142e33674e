#include "DesktopIdentity.h"

#include "ParvolinoVersion.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Waits on the first window's native window for its first exposure (or its
// end), then has the application's icon set once.
class IconOnFirstExposure : public QObject
{
public:
    explicit IconOnFirstExposure(QWindow *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    // Also when the window goes before it was ever exposed; the icon is set
    // from the event loop, never while a window is half destroyed.
    ~IconOnFirstExposure() override
    {
        if (!QCoreApplication::closingDown())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
                QApplication::setWindowIcon(DesktopIdentity::icon());
            }, Qt::QueuedConnection);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool exposed = event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed();
        if (exposed || event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

};

} // namespace

void DesktopIdentity::apply()
{
    QApplication::setApplicationVersion(version());
    QGuiApplication::setDesktopFileName(desktopFileName());
}

void DesktopIdentity::applyIconOnceShown(QWidget *first)
{
    QWindow *window = first ? first->windowHandle() : nullptr;
    if (!window || window->isExposed() || !window->isVisible()) {
        QApplication::setWindowIcon(icon());
        return;
    }
    new IconOnFirstExposure(window);
}

QString DesktopIdentity::version()
{
    return QStringLiteral(PV_VERSION);
}

QString DesktopIdentity::desktopFileName()
{
    return QStringLiteral("parvolino");
}

QIcon DesktopIdentity::icon()
{
    // The program's own pictures in the sizes window managers and task bars
    // draw, up to 64 pixels: every window sends each size to the X server as
    // it is mapped, and larger ones (the launcher's) come from the installed
    // icon theme, through the desktop entry, not from the window. The theme is
    // not searched: it holds the same pictures.
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64})
        builtIn.addFile(QStringLiteral(":/icons/%1/parvolino.png").arg(size), QSize(size, size));
    return builtIn;
}
