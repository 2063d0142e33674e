// Checks on a real X server that focus rectangles show over the windows and
// leave the screen exactly as it was. Run by e2e_focusrect.sh:
//   focusrect_check bare         on an X server without a compositing manager
//   focusrect_check composited   with one running (waits for it to take over)
//   focusrect_check shadowed     with one that draws shadows (picom -c): the
//                                overlay says it wants none, and gets none
// Prints one "PASS name" or "FAIL name: reason" line a check, and exits
// non-zero when a check failed.

#include "OverlayScreenDC.h"
#include "ScreenDC.h"
#include "ScreenDCMethod.h"
#include "XorScreenDC.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <xcb/xcb.h>

namespace {

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;

// A pattern no focus rectangle could produce by accident: every pixel differs
// from its neighbours and none is black or white.
QImage pattern(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(40 + (x * 5) % 180, 40 + (y * 3) % 180, 40 + ((x + y) * 7) % 180));
    }
    return img;
}

class PatternWindow : public QWidget
{
public:
    PatternWindow()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, pattern(size()));
    }
};

// Runs the event loop for a moment, so that Qt paints and the window system
// catches up, until done() holds or the deadline passes.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The root window as the X server holds it: what a screen shot shows.
QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool onOutline(const QRect &r, int x, int y)
{
    return r.contains(x, y) && (x == r.left() || x == r.right() || y == r.top() || y == r.bottom());
}

// The focus rectangle (L, T, R, B) covers columns L..R-1 and rows T..B-1.
QRect covered(const TRect &t)
{
    return QRect(QPoint(qMin(t.Left, t.Right), qMin(t.Top, t.Bottom)),
                 QPoint(qMax(t.Left, t.Right) - 1, qMax(t.Top, t.Bottom) - 1));
}

enum class Look {
    Xor,     // outline pixels with column + row even inverted, the others untouched
    Checker, // outline pixels black where column + row is even, white elsewhere;
             // crossing outlines simply overlap
};

// The screen expected with the rectangles (in screen coordinates) drawn over
// before, cut to clip.
QImage expectedScreen(const QImage &before, const QList<TRect> &rects, const QRect &clip, Look look)
{
    QImage out = before.copy();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (!clip.contains(x, y))
                continue;
            int on = 0;
            for (const TRect &t : rects)
                on += onOutline(covered(t), x, y) ? 1 : 0;
            if (on == 0)
                continue;
            const bool even = (x + y) % 2 == 0;
            if (look == Look::Xor) {
                // Where outlines cross, each inverts the pixel once more.
                if (even && on % 2 == 1)
                    out.setPixel(x, y, before.pixel(x, y) ^ 0x00ffffff);
            } else {
                out.setPixel(x, y, even ? Black : White);
            }
        }
    }
    return out;
}

QString difference(const QImage &got, const QImage &want)
{
    if (got.size() != want.size())
        return QStringLiteral("screen size %1x%2, expected %3x%4")
            .arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
    int count = 0;
    QPoint first;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                if (count++ == 0)
                    first = QPoint(x, y);
            }
        }
    }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at (%2, %3): %4 where %5 was expected")
        .arg(count).arg(first.x()).arg(first.y())
        .arg(got.pixel(first) & 0xffffff, 6, 16, QLatin1Char('0'))
        .arg(want.pixel(first) & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Whether the screen becomes want (at once when drawn on the root window; a
// compositing manager needs a moment to show a change).
QString screenBecomes(const QImage &want, int timeoutMs)
{
    QImage got;
    waitFor([&] { got = grabScreen(); return got == want; }, timeoutMs);
    return difference(got, want);
}

struct Checker
{
    PatternWindow *window = nullptr;
    int passed = 0;
    int failed = 0;

    void report(const QString &name, const QString &fault)
    {
        if (fault.isEmpty()) {
            ++passed;
            std::printf("PASS %s\n", qPrintable(name));
        } else {
            ++failed;
            std::printf("FAIL %s: %s\n", qPrintable(name), qPrintable(fault));
        }
        std::fflush(stdout);
    }

    // The pattern window on screen, painted; the screen as it then is.
    QString showPattern(QImage *before)
    {
        window->setGeometry(50, 60, 400, 300);
        window->show();
        const QImage want = pattern(QSize(400, 300));
        if (!waitFor([&] { return grabScreen().copy(50, 60, 400, 300) == want; }))
            return QStringLiteral("the pattern window never showed at (50, 60)");
        // A compositing manager that has just started paints the root's
        // background a little later, later still on a busy machine: wait
        // until the screen has held still for a whole second.
        QImage previous = grabScreen();
        int stillFor = 0;
        const bool still = waitFor([&] {
            waitFor([] { return false; }, 250);
            QImage now = grabScreen();
            stillFor = now == previous ? stillFor + 1 : 0;
            previous = std::move(now);
            return stillFor >= 4;
        }, 15000);
        if (!still)
            return QStringLiteral("the screen never held still");
        *before = previous;
        return QString();
    }

    // Draws rects one after another on a surface, checks the screen shows
    // them, draws them again in the same order (or erase, when given) and
    // checks the screen is back as it was, then again after the surface is
    // released.
    QString toggle(std::unique_ptr<ScreenDC> dc, const QList<TRect> &rects, const QPoint &offset,
                   const QRect &clip, Look look, int timeoutMs, QList<TRect> erase = {})
    {
        if (erase.isEmpty())
            erase = rects;
        QImage before;
        if (QString fault = showPattern(&before); !fault.isEmpty())
            return fault;
        QList<TRect> onScreen;
        for (const TRect &r : rects) {
            dc->drawFocusRect(r);
            onScreen.append(TRect{r.Left + offset.x(), r.Top + offset.y(), r.Right + offset.x(),
                                  r.Bottom + offset.y()});
        }
        const QImage drawn = expectedScreen(before, onScreen, clip, look);
        if (drawn == before)
            return QStringLiteral("the rectangles would change nothing: a broken check");
        if (QString fault = screenBecomes(drawn, timeoutMs); !fault.isEmpty())
            return QStringLiteral("drawn: ") + fault;
        for (const TRect &r : erase)
            dc->drawFocusRect(r);
        if (QString fault = screenBecomes(before, timeoutMs); !fault.isEmpty())
            return QStringLiteral("drawn twice: ") + fault;
        dc.reset();
        if (QString fault = screenBecomes(before, timeoutMs); !fault.isEmpty())
            return QStringLiteral("released: ") + fault;
        return QString();
    }
};

xcb_connection_t *connection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
}

// The first 32-bit value of a window's property, or -1 when it has none.
qint64 property32(xcb_connection_t *c, xcb_window_t w, const char *name)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    qint64 value = -1;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        value = *static_cast<const uint32_t *>(xcb_get_property_value(r));
    std::free(r);
    return value;
}

// The overlay, read back from the X server: the override-redirect child of
// the root that this program created and marked as a drag image, mapped or
// not; its place and whether it is mapped.
xcb_window_t findOverlay(xcb_connection_t *c, QRect *where = nullptr, bool *mapped = nullptr)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    const qint64 dnd = atom(c, "_NET_WM_WINDOW_TYPE_DND");
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t w = children[i];
        if ((w & ~setup->resource_id_mask) != setup->resource_id_base)
            continue;
        xcb_get_window_attributes_reply_t *a
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (a && g && a->override_redirect && property32(c, w, "_NET_WM_WINDOW_TYPE") == dnd) {
            found = w;
            if (where)
                *where = QRect(g->x, g->y, g->width, g->height);
            if (mapped)
                *mapped = a->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != "bare" && mode != "composited" && mode != "shadowed") {
        std::fprintf(stderr, "usage: focusrect_check bare|composited|shadowed\n");
        return 2;
    }
    PatternWindow window;
    Checker check;
    check.window = &window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Odd and even edges, crossing the pattern window's border onto the root.
    const TRect crossing{31, 41, 252, 171};
    const QList<TRect> trail{TRect{70, 80, 170, 150}, TRect{90, 100, 230, 190}, TRect{110, 120, 290, 230}};
    const QList<TRect> inverted{TRect{252, 171, 31, 41}};

    if (mode == "bare") {
        const ScreenDCMethod method = screenDCMethod();
        check.report("bare server picks root-xor",
                     method == ScreenDCMethod::RootXor
                         ? QString()
                         : QStringLiteral("picked %1").arg(screenDCMethodName(method)));
        std::unique_ptr<ScreenDC> dc = GetDC(nullptr);
        const bool isXor = dynamic_cast<XorScreenDC *>(dc.get());
        check.report("bare server: screen surface over every window, restored exactly",
                     isXor ? check.toggle(std::move(dc), {crossing}, QPoint(), screen, Look::Xor, 0)
                           : QStringLiteral("GetDC gave no XorScreenDC"));
        // Client coordinates of the pattern window, which stands at (50, 60):
        // the part outside its client area is not drawn.
        check.report("bare server: window surface in client coordinates, cut to the client area",
                     check.toggle(GetDC(&window), {TRect{-10, 20, 101, 400}}, QPoint(50, 60),
                                  QRect(50, 60, 400, 300), Look::Xor, 0));
        check.report("bare server: a trail of crossing rectangles, erased in order",
                     check.toggle(GetDC(nullptr), trail, QPoint(), screen, Look::Xor, 0));
        check.report("bare server: an inverted rectangle erases its upright twin",
                     check.toggle(GetDC(nullptr), {crossing}, QPoint(), screen, Look::Xor, 0, inverted));
    } else if (mode == "shadowed") {
        const bool taken = waitFor([] { return screenDCMethod() == ScreenDCMethod::Overlay; }, 10000);
        check.report("shadowing compositing manager detected, overlay picked",
                     taken ? QString() : QStringLiteral("_NET_WM_CM_S0 has no owner after 10 s"));
        {
            std::unique_ptr<ScreenDC> dc = GetDC(nullptr);
            xcb_connection_t *c = connection();
            const xcb_window_t overlay = c ? findOverlay(c) : XCB_NONE;
            QString fault;
            if (overlay == XCB_NONE) {
                fault = QStringLiteral("no overlay window found");
            } else {
                const qint64 type = property32(c, overlay, "_NET_WM_WINDOW_TYPE");
                const qint64 shadow = property32(c, overlay, "_COMPTON_SHADOW");
                if (type != qint64(atom(c, "_NET_WM_WINDOW_TYPE_DND")))
                    fault = QStringLiteral("_NET_WM_WINDOW_TYPE is not _NET_WM_WINDOW_TYPE_DND; ");
                if (shadow != 0)
                    fault += QStringLiteral("_COMPTON_SHADOW is %1, not 0").arg(shadow);
            }
            check.report("shadowed: the overlay is marked as a drag image without shadow", fault);
        }
        // A shadow under the overlay would darken what lies under it: the
        // screen must be exactly the pattern and the outlines.
        check.report("shadowed: screen surface over every window, screen not darkened",
                     check.toggle(GetDC(nullptr), {crossing}, QPoint(), screen, Look::Checker, 5000));
        check.report("shadowed: a trail of crossing rectangles, screen not darkened",
                     check.toggle(GetDC(nullptr), trail, QPoint(), screen, Look::Checker, 5000));
    } else {
        const bool taken = waitFor([] { return screenDCMethod() == ScreenDCMethod::Overlay; }, 10000);
        check.report("compositing manager detected, overlay picked",
                     taken ? QString() : QStringLiteral("_NET_WM_CM_S0 has no owner after 10 s"));
        // Acquired before the pattern window first shows: the overlay must
        // still come out above it.
        std::unique_ptr<ScreenDC> dc = GetDC(nullptr);
        const bool isOverlay = dynamic_cast<OverlayScreenDC *>(dc.get());
        check.report("composited: screen surface over every window, restored exactly",
                     isOverlay ? check.toggle(std::move(dc), {crossing}, QPoint(), screen, Look::Checker, 5000)
                               : QStringLiteral("GetDC gave no OverlayScreenDC"));
        check.report("composited: window surface in client coordinates, cut to the client area",
                     check.toggle(GetDC(&window), {TRect{-10, 20, 101, 400}}, QPoint(50, 60),
                                  QRect(50, 60, 400, 300), Look::Checker, 5000));
        check.report("composited: a trail of crossing rectangles, erased in order",
                     check.toggle(GetDC(nullptr), trail, QPoint(), screen, Look::Checker, 5000));
        check.report("composited: an inverted rectangle erases its upright twin",
                     check.toggle(GetDC(nullptr), {crossing}, QPoint(), screen, Look::Checker, 5000, inverted));

        // The overlay covers no more than the outlines standing (its corner
        // on even coordinates), and is gone once none stands: a compositor
        // that ignores its shape can show no more than that.
        {
            std::unique_ptr<ScreenDC> dc = GetDC(nullptr);
            xcb_connection_t *c = connection();
            QString fault;
            QRect where;
            bool mapped = false;
            dc->drawFocusRect(crossing);
            const QRect path(QPoint(crossing.Left & ~1, crossing.Top & ~1), QPoint(crossing.Right, crossing.Bottom));
            if (!c || findOverlay(c, &where, &mapped) == XCB_NONE)
                fault = QStringLiteral("no overlay window found");
            else if (!mapped || !path.contains(where) || where == screen)
                fault = QStringLiteral("with one rectangle standing the overlay is %1,%2 %3x%4%5, not within %6,%7 %8x%9")
                            .arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height())
                            .arg(mapped ? QString() : QStringLiteral(" unmapped"))
                            .arg(path.x()).arg(path.y()).arg(path.width()).arg(path.height());
            dc->drawFocusRect(crossing);
            if (fault.isEmpty() && (findOverlay(c, &where, &mapped) == XCB_NONE || mapped))
                fault = QStringLiteral("the overlay is still mapped with no rectangle standing");
            check.report("composited: the overlay covers only the outlines standing", fault);
        }

        // For the record: whether drawing on the root window would have shown.
        if (std::unique_ptr<ScreenDC> root = createScreenDC(ScreenDCMethod::RootXor, nullptr)) {
            QImage before;
            check.showPattern(&before);
            root->drawFocusRect(crossing);
            const QImage want = expectedScreen(before, {crossing}, screen, Look::Xor);
            const QString fault = screenBecomes(want, 1000);
            std::printf("INFO root-xor under the compositing manager: %s\n",
                        fault.isEmpty() ? "visible" : qPrintable(QStringLiteral("not as drawn (") + fault + ')'));
            // The pattern window repaints, the compositing manager redraws it
            // from its own copy: does the outline survive over the window?
            window.repaint();
            waitFor([] { return false; }, 500);
            const QString after = difference(grabScreen(), want);
            std::printf("INFO root-xor after the window under it repaints: %s\n",
                        after.isEmpty() ? "still visible" : qPrintable(QStringLiteral("wiped (") + after + ')'));
            root->drawFocusRect(crossing);
        }
    }
    return check.failed == 0 ? 0 : 1;
}
