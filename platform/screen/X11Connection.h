#pragma once

// Used only by the X11 surfaces' sources, inside PV_HAVE_XCB.
#ifdef PV_HAVE_XCB

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <xcb/xcb.h>

class QWidget;

// Qt's own connection to the X server, shared by the focus-rectangle surfaces.
// Drawing through it keeps our requests in order with Qt's: a window Qt has
// just moved or shown is drawn on where it now is.
class X11Connection
{
public:
    // Null unless the application runs on Qt's xcb platform.
    static xcb_connection_t *connection();
    // Asks the server for the atoms the program uses and returns at once: the
    // answers come in while the program goes on, and are read at first use.
    static void prepare();
    // The screen the program shows on: the one the DISPLAY name selects.
    static xcb_screen_t *screen(xcb_connection_t *c);
    // The whole screen in root coordinates.
    static QRect screenRect(const xcb_screen_t *screen);
    // Whether a compositing manager runs: it owns the _NET_WM_CM_Sn selection.
    static bool compositorRunning(xcb_connection_t *c);
    // Where a surface acquired for window draws, in root coordinates: the
    // offset that turns its coordinates into root ones and the area every
    // drawing is cut to. No window: the whole screen. A window: its client
    // area, cut to the screen; nothing when the window is hidden.
    static void surfaceArea(const xcb_screen_t *screen, QWidget *window, QPoint *offset, QRect *clip);
    // Asks the window manager to leave window out of the task bar and the
    // pager: set on a window about to be mapped, asked for on a mapped one.
    // neverShown: the window was never shown, so its states are only those
    // the program wrote into it.
    static void skipTaskbar(QWidget *window, bool neverShown = false);
    // Asks the window manager to keep window above the normal windows, or to
    // let it back into their layer; set on an unmapped window, asked for on a
    // mapped one.
    static void setKeptAbove(QWidget *window, bool above);
    // Asks the window manager to take window as maximized both ways, or no
    // longer; set on an unmapped window, asked for on a mapped one.
    static void setMaximized(QWidget *window, bool maximized);
    // The frame the window manager puts round window, asked of it before the
    // window is mapped (_NET_REQUEST_FRAME_EXTENTS): waits a bounded time for
    // the answer, handling no events. Null margins without a window manager
    // that answers.
    static QMargins frameExtents(QWidget *window);
    // Sends that question now and returns at once, making the native window
    // when it has none yet: the answer is then there, or nearly, by the time
    // frameExtents is asked. Nothing without a window manager that answers.
    static void requestFrameExtents(QWidget *window);
    // The atom of name, interned when missing; XCB_ATOM_NONE on failure.
    static xcb_atom_t atom(xcb_connection_t *c, const char *name);

private:
    static int screenNumber();
    // Whether the running window manager answers _NET_REQUEST_FRAME_EXTENTS.
    static bool answersFrameRequests(xcb_connection_t *c, xcb_screen_t *s);
    static void sendFrameRequest(xcb_connection_t *c, xcb_screen_t *s, xcb_window_t w);
    static void changeState(QWidget *window, bool add, xcb_atom_t first, xcb_atom_t second,
                            bool neverShown = false);
};

#endif
