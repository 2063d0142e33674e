#include "X11Connection.h"

#ifdef PV_HAVE_XCB

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

xcb_connection_t *X11Connection::connection()
{
#if QT_CONFIG(xcb)
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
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

static xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void X11Connection::skipTaskbar(QWidget *window)
{
    xcb_connection_t *c = connection();
    xcb_screen_t *s = c ? screen(c) : nullptr;
    if (!s || !window)
        return;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || wanted[0] == XCB_ATOM_NONE || wanted[1] == XCB_ATOM_NONE)
        return;

    // Before mapping, the window manager reads the property: add ours to the
    // states already there (Qt keeps what it finds when it maps the window).
    std::vector<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (xcb_atom_t a : wanted) {
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());

    // Once mapped, the window manager owns the property: ask it instead.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = state;
    message.data.data32[0] = 1; // _NET_WM_STATE_ADD
    message.data.data32[1] = wanted[0];
    message.data.data32[2] = wanted[1];
    message.data.data32[3] = 1; // from a normal application
    xcb_send_event(c, 0, s->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

#endif
