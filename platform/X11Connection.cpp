/*
 * Answers questions about the X11 display through the connection Qt already holds: which screen is
 * in use, its size, whether a compositor runs on it, and which part of it a window covers. The
 * screen number comes from DISPLAY and serves both the screen lookup and the compositor check.
 */
#include "X11Connection.h"

#ifdef PV_HAVE_XCB

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

xcb_connection_t *X11Connection::connection()
{
#if QT_CONFIG(xcb)
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    // Null when Qt runs on another platform than X11, so callers must expect no connection.
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

int X11Connection::screenNumber()
{
    // DISPLAY is host:display.screen; the screen part is optional.
    const QByteArray name = qgetenv("DISPLAY");
    const qsizetype colon = name.lastIndexOf(':');
    // Searching from the colon skips dots in the host name: "my.host:0.1" has its colon at 7 and
    // the dot at 9, giving screen 1.
    const qsizetype dot = name.indexOf('.', colon < 0 ? 0 : colon);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int n = name.mid(dot + 1).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

xcb_screen_t *X11Connection::screen(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    xcb_screen_t *first = it.rem > 0 ? it.data : nullptr;
    // Counts n down to the wanted screen; a number beyond the last one falls back to the first.
    for (int n = screenNumber(); it.rem > 0; xcb_screen_next(&it), --n) {
        if (n == 0)
            return it.data;
    }
    return first;
}

QRect X11Connection::screenRect(const xcb_screen_t *screen)
{
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

bool X11Connection::compositorRunning(xcb_connection_t *c)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber());
    // The 1 asks for an existing atom only, so the query does not create the name.
    xcb_intern_atom_reply_t *atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false; // nobody ever interned it, so nobody owns it
    xcb_get_selection_owner_reply_t *owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (!owner)
        return false;
    const bool running = owner->owner != XCB_NONE;
    std::free(owner);
    return running;
}

// Both results are in global coordinates. A 400 wide window at x = -100 gets a clip from 0, 300
// wide; a hidden one gets an empty clip.
void X11Connection::surfaceArea(const xcb_screen_t *screen, QWidget *window, QPoint *offset, QRect *clip)
{
    const QRect whole = screenRect(screen);
    if (!window) {
        *offset = QPoint(0, 0);
        *clip = whole;
        return;
    }
    *offset = window->mapToGlobal(QPoint(0, 0));
    *clip = window->isVisible() ? QRect(*offset, window->size()) & whole : QRect();
}

#endif
