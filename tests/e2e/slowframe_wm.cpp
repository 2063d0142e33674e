// A minimal window manager that takes windows over the way a busy one does,
// in two steps with a pause between: each window it manages is first
// reparented into a new frame of 1 x 1 pixels (the size a frame is created
// with), and only a moment later is the frame laid out round it. Frames have
// no decoration, so once laid out a frame is exactly its window. Moves and
// resizes asked for by a managed window move the frame and size the window,
// answered with the synthetic ConfigureNotify a window manager sends.
// Used by e2e_firstarrangement.sh to give the program that moment for sure.
// Usage: slowframe_wm PAUSE_MS
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>

namespace {

// One managed window, found in the clients map by its window id. The window sits at 0,0 inside its
// frame, so x and y are the frame's place on the root. Width and height are the window's own size,
// which the frame takes on only when it is laid out.
struct Client
{
    xcb_window_t frame = XCB_NONE;
    int x = 0, y = 0, width = 1, height = 1;
    // False while the frame is still 1 x 1; only then does the main loop look at due.
    bool laidOut = false;
    std::chrono::steady_clock::time_point due;
};

xcb_connection_t *c = nullptr;
xcb_screen_t *screen = nullptr;
std::map<xcb_window_t, Client> clients;
int pauseMs = 500;

// Inside its frame the window's own position stays 0,0, so an ordinary ConfigureNotify would not
// tell it where it is on the screen. This one carries root coordinates.
void sendConfigureNotify(xcb_window_t w, const Client &cl)
{
    xcb_configure_notify_event_t e = {};
    e.response_type = XCB_CONFIGURE_NOTIFY;
    e.event = w;
    e.window = w;
    e.x = int16_t(cl.x);
    e.y = int16_t(cl.y);
    e.width = uint16_t(cl.width);
    e.height = uint16_t(cl.height);
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&e));
}

// Touches only the frame, so the window must already have the size in cl, from its first geometry
// or from configure(). Setting laidOut is left to the main loop.
void layOut(xcb_window_t w, Client &cl)
{
    const uint32_t frame[] = {uint32_t(cl.x), uint32_t(cl.y), uint32_t(cl.width), uint32_t(cl.height)};
    xcb_configure_window(c, cl.frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT,
                         frame);
    sendConfigureNotify(w, cl);
}

// Runs at each map request. A window already known keeps its frame and stored geometry, but goes
// through the 1 x 1 stage and the full pause again.
void manage(xcb_window_t w)
{
    auto found = clients.find(w);
    if (found == clients.end()) {
        // A null reply means the window is already gone, so nothing is created for it.
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g)
            return;
        Client cl;
        cl.x = g->x;
        cl.y = g->y;
        cl.width = g->width;
        cl.height = g->height;
        std::free(g);
        cl.frame = xcb_generate_id(c);
        // Once reparented, the window is no longer a child of the root, so the root's redirect
        // misses its later map and configure requests. The frame needs a redirect of its own.
        const uint32_t values[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, cl.frame, screen->root, int16_t(cl.x), int16_t(cl.y), 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
        // Brings the unmap and destroy events whose event field is the window itself, the ones the
        // main loop acts on.
        const uint32_t clientEvents[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, clientEvents);
        xcb_reparent_window(c, w, cl.frame, 0, 0);
        found = clients.emplace(w, cl).first;
    }
    Client &cl = found->second;
    cl.laidOut = false;
    cl.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs);
    // Needed for a window mapped again, whose frame still has its laid-out size.
    const uint32_t tiny[] = {1, 1};
    xcb_configure_window(c, cl.frame, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, tiny);
    xcb_map_window(c, w);
    xcb_map_window(c, cl.frame);
}

void configure(const xcb_configure_request_event_t *e)
{
    auto found = clients.find(e->window);
    if (found == clients.end()) {
        // The server reads the values in ascending order of their mask bits, so the add calls must
        // stay in this order. A request for width and height alone gives mask 4 | 8 = 12 and two
        // values. Border, sibling and stacking fields are not passed on.
        uint32_t values[7];
        int n = 0;
        uint16_t mask = 0;
        auto add = [&](uint16_t bit, uint32_t v) {
            if (e->value_mask & bit) {
                mask |= bit;
                values[n++] = v;
            }
        };
        add(XCB_CONFIG_WINDOW_X, uint32_t(e->x));
        add(XCB_CONFIG_WINDOW_Y, uint32_t(e->y));
        add(XCB_CONFIG_WINDOW_WIDTH, e->width);
        add(XCB_CONFIG_WINDOW_HEIGHT, e->height);
        xcb_configure_window(c, e->window, mask, values);
        return;
    }
    Client &cl = found->second;
    if (e->value_mask & XCB_CONFIG_WINDOW_X)
        cl.x = e->x;
    if (e->value_mask & XCB_CONFIG_WINDOW_Y)
        cl.y = e->y;
    if (e->value_mask & XCB_CONFIG_WINDOW_WIDTH)
        cl.width = e->width;
    if (e->value_mask & XCB_CONFIG_WINDOW_HEIGHT)
        cl.height = e->height;
    // The window is resized at once even during the pause. The frame then only moves, and the new
    // size and the notify follow when layOut() runs.
    const uint32_t size[] = {uint32_t(cl.width), uint32_t(cl.height)};
    xcb_configure_window(c, e->window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    if (cl.laidOut) {
        layOut(e->window, cl);
    } else {
        const uint32_t where[] = {uint32_t(cl.x), uint32_t(cl.y)};
        xcb_configure_window(c, cl.frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, where);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        pauseMs = std::atoi(argv[1]);
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t rootEvents[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // Only one client at a time may hold the redirect on the root, so an error here shows that the
    // role is taken.
    if (xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, rootEvents))) {
        std::fprintf(stderr, "slowframe_wm: another window manager runs\n");
        return 1;
    }
    xcb_flush(c);
    pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client; masking it off handles them like
            // the server's own.
            switch (ev->response_type & ~0x80) {
            case XCB_MAP_REQUEST:
                manage(reinterpret_cast<xcb_map_request_event_t *>(ev)->window);
                break;
            case XCB_CONFIGURE_REQUEST:
                configure(reinterpret_cast<xcb_configure_request_event_t *>(ev));
                break;
            case XCB_UNMAP_NOTIFY: {
                auto *e = reinterpret_cast<xcb_unmap_notify_event_t *>(ev);
                auto found = clients.find(e->window);
                // The same unmap is also reported through the frame's mask, with the frame as
                // event; this test acts on one of the two. The entry stays, so a later map reuses
                // the frame.
                if (found != clients.end() && e->event == e->window)
                    xcb_unmap_window(c, found->second.frame);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(ev);
                auto found = clients.find(e->window);
                if (found != clients.end() && e->event == e->window) {
                    xcb_destroy_window(c, found->second.frame);
                    clients.erase(found);
                }
                break;
            }
            default:
                break;
            }
            std::free(ev);
        }
        const auto now = std::chrono::steady_clock::now();
        // With no frame pending, poll gets -1 and sleeps until the server sends something.
        int wait = -1;
        for (auto &[w, cl] : clients) {
            if (cl.laidOut)
                continue;
            if (cl.due <= now) {
                cl.laidOut = true;
                layOut(w, cl);
            } else {
                // The cast drops fractions, so 499.6 ms becomes 499 and the added 1 makes 500.
                // Without it, a remainder under 1 ms would give a wait of 0 and a busy loop.
                const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(cl.due - now).count()) + 1;
                wait = wait < 0 ? left : std::min(wait, left);
            }
        }
        // Requests are buffered; unflushed, a layout could sit unsent while poll sleeps.
        xcb_flush(c);
        if (xcb_connection_has_error(c))
            return 0;
        poll(&fd, 1, wait);
    }
}
