#include "OverlayScreenDC.h"

#include "FocusRectOutline.h"
#include "X11Connection.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <algorithm>

#ifdef PV_HAVE_XCB

#include <cstdlib>
#include <vector>
#include <xcb/shape.h>

struct OverlayScreenDC::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_pixmap_t checker = XCB_NONE;
    QPoint offset; // from the surface's coordinates to the overlay's
    QRect clip;    // in the overlay's coordinates
    QList<TRect> standing; // each in order: Left <= Right, Top <= Bottom
    QRect placed;          // where the window stands while mapped, in the overlay's coordinates
    bool mapped = false;
};

namespace {

TRect ordered(const TRect &r)
{
    return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom)};
}

bool hasInputShape(xcb_connection_t *c)
{
    xcb_shape_query_version_reply_t *v
        = xcb_shape_query_version_reply(c, xcb_shape_query_version(c), nullptr);
    if (!v)
        return false;
    const bool ok = v->major_version > 1 || (v->major_version == 1 && v->minor_version >= 1);
    std::free(v);
    return ok;
}

} // namespace

OverlayScreenDC::OverlayScreenDC()
    : d(std::make_unique<Private>())
{
}

std::unique_ptr<OverlayScreenDC> OverlayScreenDC::create(QWidget *window)
{
    xcb_connection_t *c = X11Connection::connection();
    xcb_screen_t *screen = c ? X11Connection::screen(c) : nullptr;
    if (!screen)
        return nullptr;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present)
        return nullptr;

    std::unique_ptr<OverlayScreenDC> dc(new OverlayScreenDC);
    Private &p = *dc->d;
    p.connection = c;
    const QRect whole = X11Connection::screenRect(screen);
    X11Connection::surfaceArea(screen, window, &p.offset, &p.clip);
    // The overlay's origin is the screen's, so root and overlay coordinates agree.
    p.offset -= whole.topLeft();
    p.clip.translate(-whole.topLeft());

    // Black where column plus row is even, white elsewhere.
    p.checker = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, p.checker, screen->root, 2, 2);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, p.checker, XCB_GC_FOREGROUND, &screen->white_pixel);
    const xcb_rectangle_t all{0, 0, 2, 2};
    xcb_poly_fill_rectangle(c, p.checker, gc, 1, &all);
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &screen->black_pixel);
    const xcb_point_t on[2]{{0, 0}, {1, 1}};
    xcb_poly_point(c, XCB_COORD_MODE_ORIGIN, p.checker, gc, 2, on);
    xcb_free_gc(c, gc);

    // Values in the order of their mask bits. The window is made as small as
    // can be and unmapped; each drawing gives it the bounds of the outlines.
    p.window = xcb_generate_id(c);
    const uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    const uint32_t values[]{p.checker, screen->black_pixel, 1, XCB_EVENT_MASK_NO_EVENT};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, p.window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values);
    // A compositing manager would give the window a shadow that darkens what
    // lies under it, and fade it in and out: the window says what
    // it is, a drag image, which compositors leave plain, and asks for no
    // shadow outright (the property compton and picom read).
    const xcb_atom_t type = X11Connection::atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dnd = X11Connection::atom(c, "_NET_WM_WINDOW_TYPE_DND");
    if (type != XCB_ATOM_NONE && dnd != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, p.window, type, XCB_ATOM_ATOM, 32, 1, &dnd);
    const xcb_atom_t noShadow = X11Connection::atom(c, "_COMPTON_SHADOW");
    const uint32_t off = 0;
    if (noShadow != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, p.window, noShadow, XCB_ATOM_CARDINAL, 32, 1, &off);
    // Nothing shows until a rectangle is drawn; no click ever lands on it.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, p.window, 0, 0,
                         0, nullptr);
    if (hasInputShape(c)) {
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, p.window, 0, 0,
                             0, nullptr);
    }
    xcb_flush(c);
    return dc;
}

OverlayScreenDC::~OverlayScreenDC()
{
    // Emptied first: a compositor that fades a closing window out fades nothing.
    xcb_shape_rectangles(d->connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         d->window, 0, 0, 0, nullptr);
    xcb_destroy_window(d->connection, d->window);
    xcb_free_pixmap(d->connection, d->checker);
    xcb_flush(d->connection);
}

void OverlayScreenDC::drawFocusRect(const TRect &rect)
{
    const TRect key = ordered(rect);
    const qsizetype at = d->standing.indexOf(key);
    if (at >= 0)
        d->standing.remove(at);
    else
        d->standing.append(key);
    reshape();
}

void OverlayScreenDC::reshape()
{
    std::vector<QRect> strips;
    QRect bounds;
    for (const TRect &r : std::as_const(d->standing)) {
        for (const QRect &s : focusRectOutline(r, d->offset, d->clip)) {
            strips.push_back(s);
            bounds |= s;
        }
    }
    // Nothing standing: the window goes away, so nothing at all can show.
    if (bounds.isEmpty()) {
        if (d->mapped)
            xcb_unmap_window(d->connection, d->window);
        d->mapped = false;
        xcb_flush(d->connection);
        return;
    }
    // The window covers only the outlines' bounds, never the whole screen:
    // where a compositor ignores the window's shape (Xwayland's do) it shows
    // at most the checker over the path of the zoom, and no shadow or tint
    // of it can darken the rest of the screen. Its corner stands on even
    // coordinates, so its 2 x 2 checker stays aligned to the screen's.
    const QPoint corner(bounds.left() & ~1, bounds.top() & ~1);
    const QRect placed(corner, bounds.bottomRight());

    std::vector<xcb_rectangle_t> rects;
    rects.reserve(strips.size());
    // The strips lie inside the screen, so they fit X's 16-bit coordinates.
    for (const QRect &s : strips)
        rects.push_back({int16_t(s.x() - corner.x()), int16_t(s.y() - corner.y()), uint16_t(s.width()),
                         uint16_t(s.height())});
    // A request longer than the server takes would close Qt's connection:
    // past that (thousands of rectangles standing) the latest ones go unseen.
    const std::size_t maxRects = (std::size_t(xcb_get_maximum_request_length(d->connection)) * 4 - 16) / 8;
    if (rects.size() > maxRects)
        rects.resize(maxRects);
    if (placed != d->placed) {
        const uint32_t geometry[]{uint32_t(placed.x()), uint32_t(placed.y()), uint32_t(placed.width()),
                                  uint32_t(placed.height())};
        xcb_configure_window(d->connection, d->window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        d->placed = placed;
    }
    xcb_shape_rectangles(d->connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         d->window, 0, 0, uint32_t(rects.size()), rects.data());
    if (!d->mapped)
        xcb_map_window(d->connection, d->window);
    d->mapped = true;
    // A window shown or raised since the last drawing (an outline drag lets
    // events run between its drawings) would hide the outlines: stay on top.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(d->connection, d->window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(d->connection);
}

#else

struct OverlayScreenDC::Private
{
};

OverlayScreenDC::OverlayScreenDC() = default;
OverlayScreenDC::~OverlayScreenDC() = default;

std::unique_ptr<OverlayScreenDC> OverlayScreenDC::create(QWidget *)
{
    return nullptr;
}

void OverlayScreenDC::drawFocusRect(const TRect &)
{
}

void OverlayScreenDC::reshape()
{
}

#endif
