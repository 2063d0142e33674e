/*
 * Inverts a checkered outline on the X root window. create() prepares everything that drawing
 * needs: the connection, the offset and clip for the window, a tile and a graphics context that
 * fills with it. Each drawFocusRect() then only computes strips and sends one fill. The offset and
 * clip are taken once, at creation, so a surface doesn't follow a window that moves later. Without
 * xcb, create() returns null and drawing does nothing.
 */
#include "XorScreenDC.h"

#include "FocusRectOutline.h"
#include "X11Connection.h"

#include <QList>
#include <QPoint>
#include <QRect>

#ifdef PV_HAVE_XCB

#include <vector>

// The tile and gc are server resources owned by this surface; the connection is Qt's and is not
// closed here.
struct XorScreenDC::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_pixmap_t tile = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;
    QPoint offset;
    QRect clip;
};

XorScreenDC::XorScreenDC()
    : d(std::make_unique<Private>())
{
}

std::unique_ptr<XorScreenDC> XorScreenDC::create(QWidget *window)
{
    xcb_connection_t *c = X11Connection::connection();
    xcb_screen_t *screen = c ? X11Connection::screen(c) : nullptr;
    if (!screen)
        return nullptr;

    // The constructor is private, so std::make_unique can't reach it.
    std::unique_ptr<XorScreenDC> dc(new XorScreenDC);
    Private &p = *dc->d;
    p.connection = c;
    p.root = screen->root;
    X11Connection::surfaceArea(screen, window, &p.offset, &p.clip);

    // The 2 x 2 tile: white ^ black at (0, 0) and (1, 1), 0 (no change) at
    // the other two. A tiled fill costs the server about a third less than a
    // stippled one that inverts the same pixels.
    p.tile = xcb_generate_id(c);
    // A tile must have the same depth as the drawable it fills, hence the root's depth.
    xcb_create_pixmap(c, screen->root_depth, p.tile, p.root, 2, 2);
    const xcb_gcontext_t tileGc = xcb_generate_id(c);
    const uint32_t none = 0;
    xcb_create_gc(c, tileGc, p.tile, XCB_GC_FOREGROUND, &none);
    const xcb_rectangle_t all{0, 0, 2, 2};
    // A new pixmap has undefined contents, so all four pixels are cleared before the two are set.
    xcb_poly_fill_rectangle(c, p.tile, tileGc, 1, &all);
    // Exclusive-or with this value swaps black and white: with white 0xFFFFFF and black 0,
    // 0xFFFFFF becomes 0 and 0 becomes 0xFFFFFF.
    const uint32_t invert = screen->white_pixel ^ screen->black_pixel;
    xcb_change_gc(c, tileGc, XCB_GC_FOREGROUND, &invert);
    const xcb_point_t on[2]{{0, 0}, {1, 1}};
    xcb_poly_point(c, XCB_COORD_MODE_ORIGIN, p.tile, tileGc, 2, on);
    xcb_free_gc(c, tileGc);

    // Values in the order of their mask bits.
    p.gc = xcb_generate_id(c);
    const uint32_t mask = XCB_GC_FUNCTION | XCB_GC_FILL_STYLE | XCB_GC_TILE | XCB_GC_TILE_STIPPLE_ORIGIN_X
        | XCB_GC_TILE_STIPPLE_ORIGIN_Y | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES;
    const uint32_t values[]{
        XCB_GX_XOR,
        XCB_FILL_STYLE_TILED,
        p.tile,
        0,
        0,
        XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS,
        0,
    };
    xcb_create_gc(c, p.gc, p.root, mask, values);
    return dc;
}

XorScreenDC::~XorScreenDC()
{
    xcb_free_gc(d->connection, d->gc);
    xcb_free_pixmap(d->connection, d->tile);
    // Without a flush the two requests could stay in xcb's buffer until something else sends it.
    xcb_flush(d->connection);
}

void XorScreenDC::drawFocusRect(const TRect &rect)
{
    const QList<QRect> strips = focusRectOutline(rect, d->offset, d->clip);
    if (strips.isEmpty())
        return;
    // The strips lie inside the screen, so they fit X's 16-bit coordinates.
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(std::size_t(strips.size()));
    for (const QRect &s : strips)
        rects.push_back({int16_t(s.x()), int16_t(s.y()), uint16_t(s.width()), uint16_t(s.height())});
    xcb_poly_fill_rectangle(d->connection, d->root, d->gc, uint32_t(rects.size()), rects.data());
    xcb_flush(d->connection);
}

#else

struct XorScreenDC::Private
{
};

XorScreenDC::XorScreenDC() = default;
XorScreenDC::~XorScreenDC() = default;

std::unique_ptr<XorScreenDC> XorScreenDC::create(QWidget *)
{
    return nullptr;
}

void XorScreenDC::drawFocusRect(const TRect &)
{
}

#endif
