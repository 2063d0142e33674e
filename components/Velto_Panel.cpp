#include "Velto_Panel.h"

#include "AccessibleVeltoPanel.h"
#include "ERegistryException.h"
#include "JumpGlyphs.h"
#include "PanelSettings.h"
#include "TApplication.h"
#include "TRegistry.h"
#include "VeltoCanvas.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QString kPlaceholderName = QStringLiteral("XXMYOBJNAME");

// The caption as the paint decides whether to draw it: without leading and
// trailing blanks and control characters.
QString trimmed(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

// A stored integer: decimal with an optional sign, or hexadecimal after "0x"
// or "0X" (up to 32 bits, as a signed value). Anything else is no integer.
bool parseStoredInt(const QString &text, int &value)
{
    if (text.size() > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        // Digits only: no blanks or sign, which toULongLong would let in.
        qsizetype first = 2;
        // Leading zeros are skipped, but one digit is left, so "0x0" still has something to
        // convert and "0x0000000012" counts as two digits.
        while (first < text.size() - 1 && text.at(first) == QLatin1Char('0'))
            ++first;
        // More than eight significant hexadecimal digits would not fit in 32 bits.
        if (text.size() - first > 8)
            return false;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
            if (!hex)
                return false;
        }
        // The 32 bits are reinterpreted as signed: "0xFFFFFFFF" gives -1 and "0x10" gives 16.
        value = int(std::uint32_t(text.mid(first).toULongLong(nullptr, 16)));
        return true;
    }
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    if (i == text.size())
        return false;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text.at(j) < QLatin1Char('0') || text.at(j) > QLatin1Char('9'))
            return false;
    // The characters are known to be digits by now, so toInt can fail only on a number outside the
    // range of int. The output is written only on success.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

// A control's bounds as Left, Top, Right, Bottom: screen pixels for a window
// (with its frame), its parent's client coordinates for a child.
TRect boundsOf(const QWidget *w)
{
    const QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
    // The right and bottom edges lie one past the last pixel: x = 10 with width 100 gives 110,
    // where QRect::right() would say 109.
    return TRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Runs a mouse handler's work; what it throws reaches the error report, as
// it would from any event handler of the program.
template<class F>
void guarded(bool &flag, F &&f)
{
    // The former value is put back at the end instead of false, so a mouse event handled inside
    // another one leaves the flag set for the outer one.
    const bool outer = flag;
    flag = true;
    TApplication::dispatch(std::forward<F>(f));
    flag = outer;
}
} // namespace

// Delegates to the bare constructor for the setup that any panel needs, then sets the default look
// and behaviour.
TVeltoPanel::TVeltoPanel(QWidget *parent)
    : TVeltoPanel(parent, BareTag{})
{
    setBorderWidth(10);
    // The border has two sizes: BorderWidth for the side bands and this one for the top and bottom
    // bands.
    FBorderHeight = 10;
    setColor(clBtnFace);
    FColorHI = clBtnHighlight;
    FJumped = false;
    FColorLO = clBtnShadow;
    FButtonAlign = alClient;
    FCornerDimension = 30;
    FJumpButtonSize = 12;
    FCornerColor = clAppWorkSpace;
    FJumpButtonColor = clAppWorkSpace;
    FPopupMenuColor = clAppWorkSpace;
    FFlat97Color = clGrayText;
    FPopupMenuSize = 10;
    FJumpButtonPosition = jpBottomLeft;
    FJumpButtonParent = jtClientArea;
    FBitmapParent = jtClientArea;
    FWhatShow = TShow(AtMovingTime | ResizeButton | JumpButton | MenuButton);
    FAllow = TAllow(Down | MoveX | MoveY | ResizeX | ResizeY);
}

TVeltoPanel::TVeltoPanel(QWidget *parent, BareTag)
    : TPanel(parent)
{
    // Movements without a button pressed clear the menu button's pressed
    // state, so they must reach the panel too.
    setMouseTracking(true);
    AccessibleVeltoPanel::install();
}

// Gives a panel without the defaults that the public constructor sets. A parent owns the result;
// without one the caller does.
TVeltoPanel *TVeltoPanel::createBare(QWidget *parent)
{
    return new TVeltoPanel(parent, BareTag{});
}

TVeltoPanel::~TVeltoPanel()
{
    // The placeholder lives in the parent the panel left, but it is the
    // panel's own.
    delete FPlaceholder.data();
}

void TVeltoPanel::setImage(QImage &field, const QImage &image)
{
    // copy() makes the panel's own pixels. A QImage can wrap a buffer that belongs to the caller,
    // and a plain assignment would go on referring to it.
    field = image.copy();
    Repaint();
}

void TVeltoPanel::setFloatingBitmap(const QImage &image) { setImage(FFloatingBitmap, image); }
void TVeltoPanel::setHomeBitmap(const QImage &image) { setImage(FHomeBitmap, image); }
void TVeltoPanel::setPopupMenuBitmap(const QImage &image) { setImage(FPopupMenuBitmap, image); }
void TVeltoPanel::setBitmap(const QImage &image) { setImage(FBitmap, image); }

// Asks for a full paint, which also drops the remembered flat looks. A plain update() repaints the
// parts as they last looked.
void TVeltoPanel::Invalidate()
{
    m_fullPaintPending = true;
    update();
}


void TVeltoPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPanel(painter);
}

// Paints the panel from back to front: background, picture, caption, frame, corner, jump button,
// menu button. HandleMouseDown tests the parts in the reverse order, so where two overlap the one
// on top gets the click; keep both orders in step.
void TVeltoPanel::PaintPanel(QPainter &painter)
{
    if (m_fullPaintPending) {
        m_fullPaintPending = false;
        // A full paint starts with the raised look and takes over the real state of the menu
        // button. Other paints keep what drawParts recorded last.
        m_flatFrame = m_flatCorner = m_flatJump = m_flatMenu = false;
        m_menuShownPressed = FMenuPressed;
    }
    VeltoCanvas canvas(painter);
    // The Draw methods reach the canvas through this pointer. It refers to a local object, so it
    // is valid only during this call and is cleared at the end.
    m_canvas = &canvas;
    const int W = width();
    const int H = height();
    const int BW = BorderWidth();
    const int BH = FBorderHeight;

    // These edges are fields because the hit tests and the button rectangles use them between
    // paints, so they follow the size at the last paint. For a width of 200 and a border of 10,
    // FInnerRight is 190 and FFrameRight is 199, the last column.
    FFrameLeft = 0;
    FFrameTop = 0;
    FInnerLeft = BW;
    FInnerTop = BH;
    FInnerRight = W - BW;
    FInnerBottom = H - BH;
    FFrameRight = W - 1;
    FFrameBottom = H - 1;

    canvas.fillRect(0, 0, W, H, ColorToQColor(Color()));
    // The picture is left out while a resize is running; the repaint in EndResize brings it back.
    if (!FResizing) {
        if (FBitmapParent == jtClientArea)
            canvas.stretchDraw(0, 0, W, H, FBitmap);
        else
            canvas.stretchDraw(BW + 1, BH + 1, W - BW - 1, H - BH - 1, FBitmap);
    }
    if (!trimmed(Caption()).isEmpty())
        DrawCaption();

    // Parts whose last drawing outside a full paint was the flat look keep it.
    auto light = [this](bool flat) { return flat ? FFlat97Color : FColorHI; };
    auto dark = [this](bool flat) { return flat ? FFlat97Color : FColorLO; };
    DrawFrame(light(m_flatFrame), dark(m_flatFrame));
    if (FWhatShow.testFlag(ResizeButton))
        DrawCorner(light(m_flatCorner), dark(m_flatCorner));
    if (FWhatShow.testFlag(JumpButton))
        DrawJumpButton(light(m_flatJump), dark(m_flatJump));
    if (FWhatShow.testFlag(MenuButton))
        DrawMenuButton(light(m_flatMenu), dark(m_flatMenu));
    m_canvas = nullptr;
}

// Centres the caption in the top band, and draws nothing if the font is not lower than the band or
// the text is too wide. With width 200 and border 10, A is 176, so a caption 76 pixels wide starts
// at 50 + 10 + 2 = 62. A band 20 high with a font 14 high puts it at y = 3.
void TVeltoPanel::DrawCaption()
{
    const QString caption = Caption();
    const QFontMetrics metrics(font());
    const int h = metrics.height();
    const int w = metrics.horizontalAdvance(caption);
    const int BW = BorderWidth();
    const int A = width() - 2 * BW - 4;
    if (h < FBorderHeight && A >= w) {
        m_canvas->textOut((A - w) / 2 + BW + 2, (FBorderHeight - h) / 2, caption,
                          palette().color(foregroundRole()));
    }
}

// Shows the band that serves as grip sunk during a move by swapping its two colours; the other
// bands keep theirs. With alNone or alClient the colours go on unswapped, because DrawWholeFrame
// does the swap itself and a second one would cancel it.
void TVeltoPanel::DrawFrame(TColor Light, TColor Dark)
{
    const bool pressed = FMoving && FAllow.testFlag(Down);
    const TColor swappedA = pressed ? Dark : Light;
    const TColor swappedB = pressed ? Light : Dark;
    switch (FButtonAlign) {
    case alTop:
        DrawTopBand(swappedA, swappedB);
        DrawBottomBand(Light, Dark);
        DrawRightBand(Light, Dark);
        DrawLeftBand(Light, Dark);
        break;
    case alBottom:
        DrawTopBand(Light, Dark);
        DrawBottomBand(swappedA, swappedB);
        DrawRightBand(Light, Dark);
        DrawLeftBand(Light, Dark);
        break;
    case alLeft:
        DrawTopBand(Light, Dark);
        DrawBottomBand(Light, Dark);
        DrawRightBand(Light, Dark);
        DrawLeftBand(swappedA, swappedB);
        break;
    case alRight:
        DrawTopBand(Light, Dark);
        DrawBottomBand(Light, Dark);
        DrawRightBand(swappedA, swappedB);
        DrawLeftBand(Light, Dark);
        break;
    case alNone:
    case alClient:
        DrawWholeFrame(Light, Dark);
        break;
    }
}

// Draws the outer edge in A and the inner edge in B, so light before dark looks raised and the
// reverse looks sunk. If this band is the grip, slanted ends close it off as a shape of its own.
void TVeltoPanel::DrawTopBand(TColor A, TColor B)
{
    VeltoCanvas &c = *m_canvas;
    c.setPenColor(ColorToQColor(A));
    // The end point is left out: for a width of 200 this covers columns 0 to 198, and the right
    // band paints column 199.
    c.line(FFrameLeft, FFrameTop, FFrameRight, FFrameTop);
    c.setPenColor(ColorToQColor(B));
    c.line(FInnerLeft, FInnerTop, FInnerRight, FInnerTop);
    if (FButtonAlign == alTop) {
        c.setPenColor(ColorToQColor(A));
        // The slant runs one pixel beside the corner diagonal: with a border of 10 it goes from
        // (1, 0) towards (11, 10).
        c.line(FFrameLeft + 1, FFrameTop, FInnerLeft + 1, FInnerTop);
        c.setPenColor(ColorToQColor(B));
        c.line(FFrameRight - 1, FFrameTop, FInnerRight - 1, FInnerTop);
    }
}

// Here A goes to the inner edge and B to the outer one, the reverse of the top band. Light thus
// seems to fall from the top left on the whole frame.
void TVeltoPanel::DrawBottomBand(TColor A, TColor B)
{
    VeltoCanvas &c = *m_canvas;
    c.setPenColor(ColorToQColor(A));
    c.line(FInnerLeft, FInnerBottom, FInnerRight, FInnerBottom);
    c.setPenColor(ColorToQColor(B));
    c.line(FFrameLeft, FFrameBottom, FFrameRight, FFrameBottom);
    if (FButtonAlign == alBottom) {
        c.setPenColor(ColorToQColor(A));
        c.line(FFrameLeft + 1, FFrameBottom, FInnerLeft + 1, FInnerBottom);
        c.setPenColor(ColorToQColor(B));
        c.line(FFrameRight - 1, FFrameBottom, FInnerRight - 1, FInnerBottom);
    }
}

// Edges are coloured as in the top band, outer A and inner B. The slanted ends are shifted down or
// up by one pixel instead of sideways.
void TVeltoPanel::DrawLeftBand(TColor A, TColor B)
{
    VeltoCanvas &c = *m_canvas;
    c.setPenColor(ColorToQColor(A));
    c.line(FFrameLeft, FFrameTop, FFrameLeft, FFrameBottom);
    c.setPenColor(ColorToQColor(B));
    c.line(FInnerLeft, FInnerTop, FInnerLeft, FInnerBottom);
    if (FButtonAlign == alLeft) {
        c.setPenColor(ColorToQColor(A));
        c.line(FFrameLeft, FFrameTop + 1, FInnerLeft, FInnerTop + 1);
        c.setPenColor(ColorToQColor(B));
        c.line(FFrameLeft, FFrameBottom - 1, FInnerLeft, FInnerBottom - 1);
    }
}

// Edges are coloured as in the bottom band, inner A and outer B, with the slanted ends of the left
// band mirrored.
void TVeltoPanel::DrawRightBand(TColor A, TColor B)
{
    VeltoCanvas &c = *m_canvas;
    c.setPenColor(ColorToQColor(A));
    c.line(FInnerRight, FInnerTop, FInnerRight, FInnerBottom);
    c.setPenColor(ColorToQColor(B));
    c.line(FFrameRight, FFrameTop, FFrameRight, FFrameBottom);
    if (FButtonAlign == alRight) {
        c.setPenColor(ColorToQColor(A));
        c.line(FInnerRight, FInnerTop + 1, FFrameRight, FFrameTop + 1);
        c.setPenColor(ColorToQColor(B));
        c.line(FInnerRight, FInnerBottom - 1, FFrameRight, FFrameBottom - 1);
    }
}

// Draws the border as one ring: the outer rectangle raised, the inner one sunk, and both reversed
// while a move is running and Down is allowed. Each lineTo goes on from the last end point, so the
// order of the points matters.
void TVeltoPanel::DrawWholeFrame(TColor A, TColor B)
{
    const bool pressed = FMoving && FAllow.testFlag(Down);
    VeltoCanvas &c = *m_canvas;
    c.setPenColor(ColorToQColor(pressed ? B : A));
    c.moveTo(FFrameLeft, FFrameBottom);
    c.lineTo(FFrameLeft, FFrameTop);
    c.lineTo(FFrameRight, FFrameTop);
    c.moveTo(FInnerLeft, FInnerBottom);
    c.lineTo(FInnerRight, FInnerBottom);
    c.lineTo(FInnerRight, FInnerTop);
    c.setPenColor(ColorToQColor(pressed ? A : B));
    c.moveTo(FInnerLeft, FInnerBottom);
    c.lineTo(FInnerLeft, FInnerTop);
    c.lineTo(FInnerRight, FInnerTop);
    c.moveTo(FFrameLeft, FFrameBottom);
    c.lineTo(FFrameRight, FFrameBottom);
    c.lineTo(FFrameRight, FFrameTop);
}

// Draws the resize grip as an L along the right and bottom borders. With a size of 200 x 200,
// borders of 10 and a corner of 30, the upright arm fills columns 190 to 198 from row 169 down,
// and the lying arm fills rows 190 to 198 from column 169 on. The outline is light on the upper
// and inner sides and dark on the outer ones, or reversed while a resize presses it.
void TVeltoPanel::DrawCorner(TColor Light, TColor Dark)
{
    const bool pressed = FResizing && FAllow.testFlag(Down);
    const int CD = FCornerDimension;
    VeltoCanvas &c = *m_canvas;
    if (!FWhatShow.testFlag(TrasparentButtons)) {
        const QColor fill = ColorToQColor(FCornerColor);
        c.fillRect(FInnerRight, FFrameBottom - CD, FFrameRight, FFrameBottom, fill);
        c.fillRect(FFrameRight - CD, FInnerBottom, FFrameRight, FFrameBottom, fill);
    }
    // The border width cancels out, because FInnerRight already has it subtracted: this equals
    // FFrameRight - CD, the left end of the filled arm.
    const int X = FInnerRight - 1 + BorderWidth() - CD;
    c.setPenColor(ColorToQColor(pressed ? Dark : Light));
    c.moveTo(FFrameRight, FFrameBottom - CD);
    c.lineTo(FInnerRight - 1, FFrameBottom - CD);
    c.lineTo(FInnerRight - 1, FInnerBottom - 1);
    c.lineTo(X, FInnerBottom - 1);
    c.lineTo(X, FFrameBottom);
    c.setPenColor(ColorToQColor(pressed ? Light : Dark));
    c.moveTo(FFrameRight, FFrameBottom - CD);
    c.lineTo(FFrameRight, FFrameBottom);
    c.lineTo(FFrameRight - CD, FFrameBottom);
}

// Draws a box whose outline lies on column R and row B too, one beyond the fill. That is why the
// hit tests count R and B as part of the button. Changing the pen colour keeps the pen position,
// so the second half of the outline goes on from (R, T).
void TVeltoPanel::DrawButtonBox(int L, int T, int R, int B, TColor Fill, TColor Light, TColor Dark,
                                bool Raised)
{
    VeltoCanvas &c = *m_canvas;
    if (!FWhatShow.testFlag(TrasparentButtons))
        c.fillRect(L, T, R, B, ColorToQColor(Fill));
    c.setPenColor(ColorToQColor(Raised ? Light : Dark));
    c.moveTo(L, B);
    c.lineTo(L, T);
    c.lineTo(R, T);
    c.setPenColor(ColorToQColor(Raised ? Dark : Light));
    c.lineTo(R, B);
    c.lineTo(L, B);
}

// Places the button two pixels inside the frame or, with jtClientArea, two pixels inside the
// border. With a panel of 200 x 200, borders of 10 and a size of 12, the bottom left position
// gives L = 12, T = 199 - 12 - 12 = 175, R = 24 and B = 187. jpUser takes the stored coordinates
// as they are, without the margin.
void TVeltoPanel::GetJumpButtonRect(int &L, int &T, int &R, int &B) const
{
    const int S = FJumpButtonSize;
    const int dx = FJumpButtonParent == jtBorder ? 2 : BorderWidth() + 2;
    const int dy = FJumpButtonParent == jtBorder ? 2 : FBorderHeight + 2;
    switch (FJumpButtonPosition) {
    case jpTopLeft:
        L = FFrameLeft + dx;
        T = FFrameTop + dy;
        break;
    case jpTopRight:
        L = FFrameRight - S - dx;
        T = FFrameTop + dy;
        break;
    case jpBottomLeft:
        L = FFrameLeft + dx;
        T = FFrameBottom - S - dy;
        break;
    case jpBottomRight:
        L = FFrameRight - S - dx;
        T = FFrameBottom - S - dy;
        break;
    case jpUser:
        L = FJumpButtonLeft;
        T = FJumpButtonTop;
        break;
    }
    R = L + S;
    B = T + S;
}

// The box is raised while the panel floats and sunk while it is at home. Without a glyph only the
// box appears; an empty user picture has the same effect, since stretchDraw skips it.
void TVeltoPanel::DrawJumpButton(TColor Light, TColor Dark)
{
    int L = 0, T = 0, R = 0, B = 0;
    GetJumpButtonRect(L, T, R, B);
    DrawButtonBox(L, T, R, B, FJumpButtonColor, Light, Dark, FJumped);
    QImage glyph;
    switch (FJumpGryps) {
    case jgNone:
        return;
    case jgKey:
        glyph = JumpGlyphs::resource(FJumped ? "U" : "L");
        break;
    case jgLight:
        glyph = JumpGlyphs::resource(FJumped ? "ON" : "OFF");
        break;
    case jgUser:
        glyph = FJumped ? FFloatingBitmap : FHomeBitmap;
        break;
    }
    // The picture keeps off the outline, so it gets S - 2 pixels each way: 28 for a button of 30,
    // where the built-in glyphs need no scaling, and 10 for the default of 12.
    m_canvas->stretchDraw(L + 1, T + 1, R - 1, B - 1, glyph);
}

// FPopupMenuAlign picks the border and FPopupMenuPosition the place along it; on the left and
// right borders mpLeft means the upper end and mpRight the lower one. The button is four pixels
// thinner than its border. With width 200, borders of 10 and a size of 10, top and mpRight give L
// = 178, T = 2, R = 188 and B = 8, while mpClient stretches the button from 12 to 187.
void TVeltoPanel::GetMenuButtonRect(int &L, int &T, int &R, int &B) const
{
    const int S = FPopupMenuSize;
    const int W = width();
    const int H = height();
    const int BW = BorderWidth();
    const int BH = FBorderHeight;
    const int CD = FCornerDimension;
    // Only the right border looks at this. With height 200 and a corner of 30, a button of 10 at
    // the lower end starts at 158 when the corner shows, just clear of it, and at 178 otherwise.
    const bool corner = FWhatShow.testFlag(ResizeButton);
    switch (FPopupMenuAlign) {
    case maTop:
        switch (FPopupMenuPosition) {
        case mpLeft: L = BW + 2; break;
        case mpCenter: L = (W - S) / 2; break;
        case mpRight: L = W - 2 - S - BW; break;
        case mpClient: L = BW + 2; break;
        }
        T = 2;
        B = T + BH - 4;
        R = FPopupMenuPosition == mpClient ? FFrameRight - BW - 2 : L + S;
        break;
    case maBottom:
        switch (FPopupMenuPosition) {
        case mpLeft: L = BW + 2; break;
        case mpCenter: L = (W - S) / 2; break;
        case mpRight: L = W - CD - 2 - S; break;
        case mpClient: L = BW + 2; break;
        }
        T = FInnerBottom + 2;
        B = T + BH - 4;
        R = FPopupMenuPosition == mpClient ? FFrameRight - CD - 4 : L + S - 2;
        break;
    case maLeft:
        L = 2;
        switch (FPopupMenuPosition) {
        case mpLeft: T = BH + 2; break;
        case mpCenter: T = (H - S) / 2; break;
        case mpRight: T = H - BH - 2 - S; break;
        case mpClient: T = BH + 2; break;
        }
        B = FPopupMenuPosition == mpClient ? FFrameBottom - BH - 2 : T + S;
        R = L + BW - 4;
        break;
    case maRight:
        L = FInnerRight + 2;
        switch (FPopupMenuPosition) {
        case mpLeft: T = BH + 2; break;
        case mpCenter: T = corner ? (H - CD - S) / 2 : (H - S) / 2; break;
        case mpRight: T = corner ? H - CD - 2 - S : H - BH - 2 - S; break;
        case mpClient: T = BH + 2; break;
        }
        if (FPopupMenuPosition == mpClient)
            B = corner ? FFrameBottom - CD - 2 : FFrameBottom - BH - 2;
        else
            B = T + S;
        R = L + BW - 4;
        break;
    }
}

// Uses the pressed state recorded for drawing, not FMenuPressed, which a mouse movement clears
// without redrawing. A repaint in between therefore shows the button as it last looked.
void TVeltoPanel::DrawMenuButton(TColor Light, TColor Dark)
{
    int L = 0, T = 0, R = 0, B = 0;
    GetMenuButtonRect(L, T, R, B);
    DrawButtonBox(L, T, R, B, FPopupMenuColor, Light, Dark, !m_menuShownPressed);
    m_canvas->stretchDraw(L + 1, T + 1, R - 1, B - 1, FPopupMenuBitmap);
}

// The frame is in the mask whatever FWhatShow says; the other parts depend on their flags.
int TVeltoPanel::shownParts() const
{
    int parts = FramePart;
    if (FWhatShow.testFlag(ResizeButton))
        parts |= CornerPart;
    if (FWhatShow.testFlag(JumpButton))
        parts |= JumpPart;
    if (FWhatShow.testFlag(MenuButton))
        parts |= MenuPart;
    return parts;
}

// Paints nothing itself: it records the look of the given parts and schedules a paint, and Qt may
// merge several such requests into one. Parts outside the mask keep their recorded look.
void TVeltoPanel::drawParts(int parts, bool flat)
{
    if (parts & FramePart)
        m_flatFrame = flat;
    if (parts & CornerPart)
        m_flatCorner = flat;
    if (parts & JumpPart)
        m_flatJump = flat;
    if (parts & MenuPart) {
        m_flatMenu = flat;
        m_menuShownPressed = FMenuPressed;
    }
    update();
}

// In the bsOffice97 style the parts stand out while the mouse is over the panel, and
// HandleMouseLeave turns them flat again. Other styles and a disabled panel do not react.
void TVeltoPanel::HandleMouseEnter()
{
    if (!isEnabled() || FButtonStyle != bsOffice97)
        return;
    drawParts(shownParts(), false);
}

void TVeltoPanel::HandleMouseLeave()
{
    if (!isEnabled() || FButtonStyle != bsOffice97)
        return;
    drawParts(shownParts(), true);
}

void TVeltoPanel::enterEvent(QEnterEvent *e)
{
    TPanel::enterEvent(e);
    HandleMouseEnter();
}

void TVeltoPanel::leaveEvent(QEvent *e)
{
    TPanel::leaveEvent(e);
    HandleMouseLeave();
}

void TVeltoPanel::changeEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        // The font and the palette feed into the caption, so what is on screen no longer matches
        // after such a change.
        Invalidate();
        break;
    default:
        break;
    }
    TPanel::changeEvent(e);
}

bool TVeltoPanel::event(QEvent *e)
{
    // A showing, also the one after moving into another parent, paints the
    // panel anew like an exposed window.
    if (e->type() == QEvent::Show)
        Invalidate();
    return TPanel::event(e);
}


void TVeltoPanel::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    const QPoint p = e->position().toPoint();
    // The flag set during the call tells destroyFloatForm that the floating window is still
    // delivering this event.
    guarded(m_inMouseEvent, [&] { HandleMouseDown(e->button(), p.x(), p.y()); });
}

void TVeltoPanel::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    const QPoint p = e->position().toPoint();
    guarded(m_inMouseEvent, [&] { HandleMouseMove(p.x(), p.y()); });
}

void TVeltoPanel::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    const QPoint p = e->position().toPoint();
    guarded(m_inMouseEvent, [&] { HandleMouseUp(e->button(), p.x(), p.y()); });
}

// Sends a press to the topmost part under it. The corner lies on the border and must be tested
// before the grip, or a press there would start a move. The pressed state is cleared first, even
// for a press that is then ignored.
void TVeltoPanel::HandleMouseDown(Qt::MouseButton Button, int X, int Y)
{
    FMenuPressed = false;
    if (Locked() || Button != toQtButton(FMouseButtonMove))
        return;
    if (InMenuButton(X, Y))
        MenuButtonClick();
    else if (InJumpButton(X, Y))
        JumpButtonClick();
    else if (InCorner(X, Y))
        StartResize(X, Y);
    else if (InGrip(X, Y))
        StartMove(X, Y);
}

// Coordinates are relative to the panel. OnMoving is fired after the step, so a handler finds the
// target or the outline already moved.
void TVeltoPanel::HandleMouseMove(int X, int Y)
{
    if (!Locked()) {
        if (FResizing) {
            ResizeStep(X, Y);
        } else if (FMoving) {
            MoveStep(X, Y);
            fire(OnMoving, this);
        }
    }
    FMenuPressed = false;
}

// Does not look at Locked(): a move or resize that has begun is ended even if the panel was locked
// in the meantime, and the drag outline is taken away.
void TVeltoPanel::HandleMouseUp(Qt::MouseButton Button, int X, int Y)
{
    if (Button != toQtButton(FMouseButtonMove))
        return;
    if (FMoving) {
        EndMove(X, Y);
    } else if (FResizing) {
        EndResize();
    } else if (FMenuPressed) {
        FMenuPressed = false;
        drawParts(MenuPart, false);
    }
}

bool TVeltoPanel::InMenuButton(int X, int Y) const
{
    if (!FWhatShow.testFlag(MenuButton))
        return false;
    int L = 0, T = 0, R = 0, B = 0;
    GetMenuButtonRect(L, T, R, B);
    return L <= X && X <= R && T <= Y && Y <= B;
}

bool TVeltoPanel::InJumpButton(int X, int Y) const
{
    if (!FWhatShow.testFlag(JumpButton))
        return false;
    int L = 0, T = 0, R = 0, B = 0;
    GetJumpButtonRect(L, T, R, B);
    return L <= X && X <= R && T <= Y && Y <= B;
}

// Tests the two arms of the L apart, borders included. With a panel of 200 x 200, borders of 10
// and a corner of 30, these are x 190 to 199 with y 169 to 199, and x 169 to 199 with y 190 to
// 199.
bool TVeltoPanel::InCorner(int X, int Y) const
{
    if (!FWhatShow.testFlag(ResizeButton))
        return false;
    const int CD = FCornerDimension;
    return (FInnerRight <= X && X <= FFrameRight && FFrameBottom - CD <= Y && Y <= FFrameBottom)
        || (FFrameRight - CD <= X && X <= FFrameRight && FInnerBottom <= Y && Y <= FFrameBottom);
}

// Tells whether a press may start a move. alNone makes the whole surface a grip; the other
// alignments handled here limit it to the border, and an alignment not listed gives no grip.
bool TVeltoPanel::InGrip(int X, int Y) const
{
    const int W = width();
    const int H = height();
    const int BW = BorderWidth();
    const int BH = FBorderHeight;
    switch (FButtonAlign) {
    case alNone: return true;
    case alTop: return Y <= BH;
    case alBottom: return Y >= H - BW;
    case alLeft: return X <= BW;
    case alRight: return X >= W - BW;
    case alClient: return X <= BH || Y >= H - BW || X >= W - BW || Y <= BH;
    }
    return false;
}

// Shows the button pressed, then opens the menu or, if there is none, fires OnPopClick. popup()
// returns at once, so in the first case the button comes up later, through the connection made
// before the menu opens. That connection serves one closing only; otherwise another would be added
// with each click.
void TVeltoPanel::MenuButtonClick()
{
    FMenuPressed = true;
    drawParts(MenuPart, false);
    if (QMenu *menu = PopupMenu()) {
        int L = 0, T = 0, R = 0, B = 0;
        GetMenuButtonRect(L, T, R, B);
        // The open menu takes the mouse, so the release never reaches the
        // panel: the button comes back up when the menu closes.
        connect(
            menu, &QMenu::aboutToHide, this,
            [this] {
                // Both flags are needed: a mouse movement may have cleared FMenuPressed while the
                // button is still drawn pressed.
                if (!FMenuPressed && !m_menuShownPressed)
                    return;
                FMenuPressed = false;
                drawParts(MenuPart, false);
            },
            Qt::SingleShotConnection);
        // The menu opens at the lower left corner of the button, given in screen coordinates.
        menu->popup(mapToGlobal(QPoint(L, B)));
        return;
    }
    FMenuPressed = false;
    fire(OnPopClick, this);
    drawParts(MenuPart, false);
}

// Does the work of a click without a mouse event. m_inMouseEvent is not set by this path, so a
// return started from here outside a mouse event deletes the floating window at once.
void TVeltoPanel::pressButton(TShowElement button)
{
    if (button == JumpButton)
        TApplication::dispatch([this] { JumpButtonClick(); });
    else if (button == MenuButton)
        TApplication::dispatch([this] { MenuButtonClick(); });
}

void TVeltoPanel::JumpButtonClick()
{
    if (FJumped)
        Return();
    else
        Jump();
}

// The result is null if the parent is to be moved and there is none; the callers check for that.
// While the panel floats, its parent is the floating window, so a drag moves that window.
QWidget *TVeltoPanel::moveTarget() const
{
    return FWhatToMove == wmParent ? parentWidget() : const_cast<TVeltoPanel *>(this);
}

// Begins a move in one of two ways. With AtMovingTime the target itself follows the mouse;
// otherwise only an outline does, and the target moves at the release. The press position is
// stored twice: FDownX and FDownY stay fixed, while FLastX and FLastY may follow the mouse.
void TVeltoPanel::StartMove(int X, int Y)
{
    FLastX = FDownX = X;
    FLastY = FDownY = Y;
    FMoving = true;
    if (FWhatShow.testFlag(AtMovingTime)) {
        drawParts(FramePart, false);
        return;
    }
    // The outline is drawn where the target lives: on the screen for a
    // window, else in the client area of the target's own parent. The mouse
    // stays with the panel until the release (Qt grabs it on the press).
    QWidget *target = moveTarget();
    if (!target)
        return;
    QWidget *surface = target->isWindow() ? nullptr : target->parentWidget();
    FDragDC = GetDC(surface);
    // The outline is drawn by exclusive-or, so drawing the same rectangle again removes it.
    // FFocusRect must therefore hold exactly what is on the surface until the next step takes it
    // away.
    FFocusRect = boundsOf(target);
    if (FDragDC)
        FDragDC->drawFocusRect(FFocusRect);
}

void TVeltoPanel::MoveStep(int X, int Y)
{
    QWidget *target = moveTarget();
    if (!target)
        return;
    if (FWhatShow.testFlag(AtMovingTime)) {
        // FLastX and FLastY keep the press position, which the target
        // carries along under the mouse.
        QPoint pos = target->pos();
        // Example: the target is at x = 100, the press was at 5 and the mouse is now at 25, so the
        // target goes to 120. The panel has then moved along, and the mouse is at 5 again in its
        // coordinates.
        if (FAllow.testFlag(MoveX))
            pos.rx() += X - FLastX;
        if (FAllow.testFlag(MoveY))
            pos.ry() += Y - FLastY;
        target->move(pos);
        return;
    }
    if (FDragDC)
        FDragDC->drawFocusRect(FFocusRect);
    // An axis that may not move keeps its press value, so its difference below stays 0.
    if (FAllow.testFlag(MoveX))
        FLastX = X;
    if (FAllow.testFlag(MoveY))
        FLastY = Y;
    // The target has not moved yet, so the outline is its present bounds plus the whole distance
    // since the press, not just the last step.
    const TRect b = boundsOf(target);
    const int dx = FLastX - FDownX;
    const int dy = FLastY - FDownY;
    FFocusRect = TRect{b.Left + dx, b.Top + dy, b.Right + dx, b.Bottom + dy};
    if (FDragDC)
        FDragDC->drawFocusRect(FFocusRect);
}

void TVeltoPanel::EndMove(int X, int Y)
{
    FMoving = false;
    if (FWhatShow.testFlag(AtMovingTime)) {
        drawParts(FramePart, false);
        return;
    }
    if (FDragDC)
        FDragDC->drawFocusRect(FFocusRect);
    QWidget *target = moveTarget();
    // A press and release at the same point moves nothing and spares the target the hiding and
    // showing.
    if (target && (X != FDownX || Y != FDownY)) {
        target->hide();
        QPoint pos = target->pos();
        if (FAllow.testFlag(MoveX))
            pos.rx() += X - FDownX;
        if (FAllow.testFlag(MoveY))
            pos.ry() += Y - FDownY;
        target->move(pos);
        target->show();
    }
    // Released only now, because the outline had to be removed on the same surface it was drawn
    // on.
    FDragDC.reset();
}

// From here until EndResize the corner may be drawn sunk and the background picture is left out.
void TVeltoPanel::StartResize(int X, int Y)
{
    FResizing = true;
    FLastX = X;
    FLastY = Y;
    drawParts(CornerPart, false);
}

void TVeltoPanel::ResizeStep(int X, int Y)
{
    // With a border of 10 and a corner of 30, neither side that is resized gets below 50.
    const int floor = 2 * BorderWidth() + FCornerDimension;
    if (FAllow.testFlag(ResizeX)) {
        // Example: width 200, last position 195 and mouse at 205 give 210.
        int w = width() + X - FLastX;
        // The limits count only if both are positive; a single one has no effect. The floor is
        // applied after them and wins: a maximum of 40 still gives 50 in the example above.
        if (FMaxWidth > 0 && FMinWidth > 0) {
            if (w < FMinWidth)
                w = FMinWidth;
            else if (w > FMaxWidth)
                w = FMaxWidth;
        }
        if (w < floor)
            w = floor;
        setWidth(w);
    }
    if (FAllow.testFlag(ResizeY)) {
        int h = height() + Y - FLastY;
        if (FMaxHeight > 0 && FMinHeight > 0) {
            if (h < FMinHeight)
                h = FMinHeight;
            else if (h > FMaxHeight)
                h = FMaxHeight;
        }
        if (h < floor)
            h = floor;
        setHeight(h);
    }
    // Resizing leaves the panel's top-left corner in place, so mouse coordinates keep their origin
    // and each step has to start from the last one. A live move is different: there the origin
    // travels along.
    FLastX = X;
    FLastY = Y;
    if (FJumped && FFloatForm) {
        // The floating window takes the panel's new size, so the panel goes on filling it.
        FFloatForm->setClientWidth(width());
        FFloatForm->setClientHeight(height());
    }
}

void TVeltoPanel::EndResize()
{
    FResizing = false;
    Repaint();
}


// Moves the panel into a borderless window of its own at the same place on the screen. If it
// already floats, only OnFailJump is fired.
void TVeltoPanel::Jump()
{
    if (FJumped) {
        fire(OnFailJump, this);
        return;
    }
    // Must come before any change below: it records the position in the old parent and
    // FWhatToMove, both of which are overwritten here.
    SaveState();

    QWidget *home = parentWidget();
    // An empty child left in the old parent; Return finds the way home through it. Without a
    // parent it is not shown, as it would then be a window.
    FPlaceholder = new QWidget(home);
    FPlaceholder->setObjectName(kPlaceholderName);
    FPlaceholder->setGeometry(0, 0, 0, 0);
    FPlaceholder->setAccessibleName(QStringLiteral("Posto del pannello %1").arg(Caption()));
    if (home)
        FPlaceholder->show();

    FFloatForm = new TForm(nullptr);
    FFloatForm->setBorderStyle(bsNone);
    FFloatForm->setCaption(QString());
    // Screen readers name the window after the panel it holds.
    FFloatForm->setAccessibleName(Caption());
    FFloatForm->setClientWidth(width());
    FFloatForm->setClientHeight(height());
    FFloatForm->setFormStyle(fsStayOnTop);
    // Lets eventFilter stop attempts to close the window.
    FFloatForm->installEventFilter(this);

    // Taken while the panel is still in its old parent; after the reparenting it would give the
    // place in the new window.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    FFloatForm->setTop(origin.y());
    FFloatForm->setLeft(origin.x());

    setTop(0);
    setLeft(0);
    FWhatToMove = wmParent;

    // setParent hides a widget, so its state is read before and put back after. isHidden() tells
    // whether the panel itself was hidden, even if an ancestor is not on the screen.
    const bool visible = !isHidden();
    setParent(FFloatForm);
    if (visible)
        show();
    FFloatForm->Show();

    // Set before the event, so a handler already finds the panel floating.
    FJumped = true;
    fire(OnJump, this);
}

// Puts the panel back into the parent it left. If the window's top-left corner lies over that
// parent, the panel is dropped there; otherwise it goes to its stored place. If it is not
// floating, only OnFailJump is fired.
void TVeltoPanel::Return()
{
    if (!FJumped) {
        fire(OnFailJump, this);
        return;
    }
    // If no parent is found, setParent(nullptr) below makes the panel a window of its own, and the
    // stored position is used.
    QWidget *home = FPlaceholder ? FPlaceholder->parentWidget() : nullptr;

    // Decided before anything moves: does the window's top-left corner lie
    // over the parent's rectangle, edges included?
    bool inside = false;
    QPoint windowCorner;
    if (FFloatForm) {
        windowCorner = QPoint(FFloatForm->Left(), FFloatForm->Top());
        if (home) {
            // A form's outer bounds as the form itself gives them: they do not
            // depend on a frame the window manager may still be laying out.
            auto *form = qobject_cast<TForm *>(home);
            const QRect p = form ? QRect(form->Left(), form->Top(), form->Width(), form->Height())
                : home->isWindow() ? home->frameGeometry()
                                   : home->geometry();
            // Both ends count: a parent at x = 100 with width 300 accepts corners from 100 to 400.
            inside = p.x() <= windowCorner.x() && windowCorner.x() <= p.x() + p.width()
                && p.y() <= windowCorner.y() && windowCorner.y() <= p.y() + p.height();
        }
    }

    const bool visible = !isHidden();
    setParent(home);
    if (visible)
        show();

    int left = 0, top = 0, w = 0, h = 0, moveWho = 0;
    LoadState(left, top, w, h, moveWho);

    if (inside) {
        // setParent has put the panel at (0, 0) of its parent, so a point in the panel's
        // coordinates is also one in the parent's. Both coordinates are mapped in one go, before
        // setLeft shifts the panel and with it the origin.
        const QPoint mapped = mapFromGlobal(windowCorner);
        setLeft(mapped.x());
        setTop(mapped.y());
    } else {
        setLeft(left);
        setTop(top);
    }
    // Jump had switched this to wmParent; the stored value brings back the earlier choice, and a
    // missing one reads as 0 and gives wmSelf.
    FWhatToMove = moveWho != 0 ? wmParent : wmSelf;
    FJumped = false;

    delete FPlaceholder.data();
    FPlaceholder = nullptr;
    // The panel must have left the form by now, since a Qt parent deletes its children along with
    // itself.
    destroyFloatForm();

    fire(OnReturn, this);
}

bool TVeltoPanel::eventFilter(QObject *watched, QEvent *e)
{
    // The window goes by Return only. Closed by the window manager (Alt+F4,
    // a task bar's Close) it would take the panel off the screen with nothing
    // to bring it back.
    if (watched == FFloatForm && e->type() == QEvent::Close) {
        // An ignored close event keeps the window open, and returning true keeps the form from
        // handling the event and accepting it.
        e->ignore();
        return true;
    }
    return TPanel::eventFilter(watched, e);
}

// Clears the pointer first, so events the form gets while it is going away no longer match it in
// eventFilter. Without a form nothing happens.
void TVeltoPanel::destroyFloatForm()
{
    TForm *form = FFloatForm;
    FFloatForm = nullptr;
    if (!form)
        return;
    // Hidden at once, because deleteLater waits for the event loop and the empty window would stay
    // visible until then.
    form->hide();
    // A press on the jump button of a floating panel arrives through the
    // floating window itself; that window goes once the press is handled.
    if (m_inMouseEvent)
        form->deleteLater();
    else
        delete form;
}

void TVeltoPanel::SaveState()
{
    FRegKey = PanelSettings::key();
    FRegSection = PanelSettings::section(this);
    const UnsavedState state{x(), y(), width(), height(), FWhatToMove == wmParent ? 1 : 0};
    try {
        TRegistry reg;
        storeProblem(reg.Notice());
        reg.OpenKey(FRegKey);
        // The six values reach the file together, or not at all.
        reg.WriteStrings(FRegSection,
                         {
                             {QStringLiteral("Height"), QString::number(height())},
                             {QStringLiteral("Width"), QString::number(width())},
                             {QStringLiteral("Left"), QString::number(x())},
                             {QStringLiteral("Top"), QString::number(y())},
                             {QStringLiteral("MoveWho"), FWhatToMove == wmParent ? QStringLiteral("1") : QStringLiteral("0")},
                             {QStringLiteral("ShowCorner"),
                              FWhatShow.testFlag(ResizeButton) ? QStringLiteral("1") : QStringLiteral("0")},
                         });
        m_unsavedState.reset();
    } catch (const ERegistryException &e) {
        // An unwritable settings file must not keep the panel from jumping:
        // its place is kept here for Return.
        m_unsavedState = state;
        storeProblem(e.message()
                     + QStringLiteral(".\nIl programma continua: le posizioni dei pannelli restano in memoria, "
                                      "ma non saranno salvate."));
    }
}

void TVeltoPanel::LoadState(int &Left, int &Top, int &Width, int &Height, int &MoveWho)
{
    FRegKey = PanelSettings::key();
    FRegSection = PanelSettings::section(this);
    if (m_unsavedState) {
        Left = m_unsavedState->Left;
        Top = m_unsavedState->Top;
        Width = m_unsavedState->Width;
        Height = m_unsavedState->Height;
        MoveWho = m_unsavedState->MoveWho;
        return;
    }
    TRegistry reg;
    storeProblem(reg.Notice());
    reg.OpenKey(FRegKey);
    // A value that cannot be read counts as a missing one: the panel still
    // comes home, and the store's message is passed on once.
    QString problem;
    auto read = [&](const char *name, int fallback) {
        const QString value = QString::fromLatin1(name);
        int result = fallback;
        try {
            if (!reg.ValueExists(FRegSection, value)
                || !parseStoredInt(reg.ReadString(FRegSection, value), result))
                return fallback;
        } catch (const ERegistryException &e) {
            problem = e.message();
            return fallback;
        }
        return result;
    };
    Height = read("Height", height());
    Width = read("Width", width());
    Left = read("Left", x());
    Top = read("Top", y());
    MoveWho = read("MoveWho", 0);
    storeProblem(problem);
}

// Passes a message from the store to OnStoreProblem or, without a handler, to the application's
// own display. An empty message means there is nothing to report, so callers need not check.
void TVeltoPanel::storeProblem(const QString &message)
{
    if (message.isEmpty())
        return;
    if (OnStoreProblem) {
        TApplication::dispatch([&] { OnStoreProblem(this, message); });
        return;
    }
    // Queued, so the jump or return under way goes on before the message is shown. The text is
    // captured by value because the caller's string may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { TApplication::showException(message); }, Qt::QueuedConnection);
}
