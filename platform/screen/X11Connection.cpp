#include "X11Connection.h"

#include <QByteArray>
#include <QHash>

#ifdef PV_HAVE_XCB

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

xcb_connection_t *X11Connection::connection()
{
#if QT_CONFIG(xcb)
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication without a GUI.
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
    // The last colon is taken because the host part may hold colons itself, and the dot is looked
    // for after it because a host name may hold dots. ":0.1" has its colon at 0 and its dot at 2,
    // so the screen is 1; "a.b:0" has no dot after the colon and gives 0.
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
    // n counts down as the iterator advances, so it reaches 0 on the wanted screen. A number past
    // the last screen runs the iterator out and falls back to the first one, which is null if the
    // server lists none.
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
    // The 1 asks for the atom only if it exists, so this query creates no name on the server.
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

namespace {
// The atoms the program uses, asked for together in one round trip to the
// server rather than one each; any other name the first time it is used.
const char *const UsedAtoms[] = {
    "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_STAYS_ON_TOP", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DND", "_COMPTON_SHADOW"};

// An atom stays the same for the server's life: each is asked for once.
struct AtomTable
{
    xcb_connection_t *connection = nullptr;
    QHash<QByteArray, xcb_atom_t> known;
    // Asked for, the answers not read yet.
    std::vector<std::pair<const char *, xcb_intern_atom_cookie_t>> pending;

    void ask(xcb_connection_t *c)
    {
        if (connection == c)
            return;
        known.clear();
        pending.clear();
        connection = c;
        for (const char *n : UsedAtoms)
            pending.emplace_back(n, xcb_intern_atom(c, 0, uint16_t(std::strlen(n)), n));
        xcb_flush(c);
    }
    void collect()
    {
        for (const auto &[n, cookie] : pending) {
            if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
                if (reply->atom != XCB_ATOM_NONE)
                    known.insert(QByteArray(n), reply->atom);
                std::free(reply);
            }
        }
        pending.clear();
    }
};

AtomTable &atomTable()
{
    static AtomTable table;
    return table;
}

// The states the program itself wrote into each window's _NET_WM_STATE.
QHash<xcb_window_t, std::vector<xcb_atom_t>> &statesWritten()
{
    static QHash<xcb_window_t, std::vector<xcb_atom_t>> written;
    return written;
}

// The window manager's list of what it supports, asked for and not read yet.
struct SupportedQuestion
{
    xcb_connection_t *connection = nullptr;
    xcb_get_property_cookie_t cookie{};
};

SupportedQuestion &supportedAsked()
{
    static SupportedQuestion question;
    return question;
}
} // namespace

void X11Connection::prepare()
{
    if (xcb_connection_t *c = connection())
        atomTable().ask(c);
}

xcb_atom_t X11Connection::atom(xcb_connection_t *c, const char *name)
{
    AtomTable &table = atomTable();
    table.ask(c);
    table.collect();
    const QByteArray key(name);
    if (const auto at = table.known.constFind(key); at != table.known.cend())
        return *at;
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    if (result != XCB_ATOM_NONE)
        table.known.insert(key, result);
    return result;
}

void X11Connection::skipTaskbar(QWidget *window, bool neverShown)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    changeState(window, true, atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER"),
                neverShown);
}

void X11Connection::setKeptAbove(QWidget *window, bool above)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // Qt asks for both when a window stays on top.
    changeState(window, above, atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STAYS_ON_TOP"));
}

void X11Connection::setMaximized(QWidget *window, bool maximized)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    changeState(window, maximized, atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"));
}

void X11Connection::changeState(QWidget *window, bool add, xcb_atom_t first, xcb_atom_t second, bool neverShown)
{
    xcb_connection_t *c = connection();
    xcb_screen_t *s = c ? screen(c) : nullptr;
    if (!s)
        return;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE || first == XCB_ATOM_NONE || second == XCB_ATOM_NONE)
        return;
    const xcb_atom_t wanted[] = {first, second};

    // Before mapping, the window manager reads the property: change it among
    // the states already there (Qt keeps what it finds when it maps the window).
    // Only the program writes into the property of a window never shown yet
    // (Qt at its first mapping, the window manager once it manages it): when
    // the program has not written into it either, it is empty, and is not
    // asked for, which would cost a round trip to the server.
    std::vector<xcb_atom_t> atoms;
    QHash<xcb_window_t, std::vector<xcb_atom_t>> &written = statesWritten();
    if (!neverShown || written.contains(w)) {
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
                atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
            }
            std::free(reply);
        }
    }
    for (xcb_atom_t a : wanted) {
        const auto at = std::find(atoms.begin(), atoms.end(), a);
        if (add && at == atoms.end())
            atoms.push_back(a);
        else if (!add && at != atoms.end())
            atoms.erase(at);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
    written.insert(w, atoms);

    // Once mapped, the window manager owns the property: ask it instead.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = state;
    message.data.data32[0] = add ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = 1; // from a normal application
    xcb_send_event(c, 0, s->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

bool X11Connection::answersFrameRequests(xcb_connection_t *c, xcb_screen_t *s)
{
    SupportedQuestion &asked = supportedAsked();
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
        return false;
    // Only a window manager that says it answers is waited for, so nobody
    // waits for an answer that never comes. The list may have been asked for
    // already (requestFrameExtents), its answer then read as it came.
    const xcb_get_property_cookie_t cookie = asked.connection == c
        ? asked.cookie
        : xcb_get_property(c, 0, s->root, supported, XCB_ATOM_ATOM, 0, 4096);
    asked.connection = nullptr;
    bool answers = false;
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int n = xcb_get_property_value_length(reply) / 4;
            answers = std::find(data, data + n, request) != data + n;
        }
        std::free(reply);
    }
    return answers;
}

void X11Connection::sendFrameRequest(xcb_connection_t *c, xcb_screen_t *s, xcb_window_t w)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, s->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

void X11Connection::requestFrameExtents(QWidget *window)
{
    xcb_connection_t *c = connection();
    xcb_screen_t *s = c ? screen(c) : nullptr;
    if (!s || !window)
        return;
    // Sent whether or not the window manager answers it (a request nobody
    // handles changes nothing); whether it does is asked at the same time and
    // read only when its answer is waited for.
    SupportedQuestion &asked = supportedAsked();
    if (asked.connection != c) {
        const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
        if (supported != XCB_ATOM_NONE) {
            asked.cookie = xcb_get_property(c, 0, s->root, supported, XCB_ATOM_ATOM, 0, 4096);
            asked.connection = c;
        }
    }
    sendFrameRequest(c, s, xcb_window_t(window->winId()));
}

QMargins X11Connection::frameExtents(QWidget *window)
{
    xcb_connection_t *c = connection();
    xcb_screen_t *s = c ? screen(c) : nullptr;
    if (!s || !window || !answersFrameRequests(c, s))
        return {};

    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const xcb_window_t w = xcb_window_t(window->winId());
    auto read = [&](QMargins *margins) {
        bool found = false;
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr)) {
            if (reply->format == 32 && reply->type == XCB_ATOM_CARDINAL
                && xcb_get_property_value_length(reply) == 16) {
                const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
                // Left, right, top, bottom.
                *margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
                found = true;
            }
            std::free(reply);
        }
        return found;
    };
    QMargins margins;
    if (read(&margins))
        return margins;

    sendFrameRequest(c, s, w);
    // The window manager answers within a round trip or two: asked often, the
    // answer is taken as it comes (the about box waits on it before its first
    // showing), for half a second at most.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (read(&margins))
            return margins;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return {};
}

#endif
