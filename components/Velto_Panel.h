#pragma once

#include "ScreenDC.h"
#include "TAlign.h"
#include "TColor.h"
#include "TForm.h"
#include "TMouseButton.h"
#include "TNotifyEvent.h"
#include "TPanel.h"
#include "TRect.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class VeltoCanvas;

// A panel that paints its own 3-D frame: one band of the frame is a grip,
// drawn like a button, that moves the panel (or its parent) when dragged; the
// caption sits in the top band; an L-shaped corner at the bottom right resizes
// it; a square jump button moves it out of its parent into a borderless
// stay-on-top window of its own and back (Jump, Return); a small menu button
// opens its PopupMenu. Before it jumps the panel writes its bounds to the
// settings store, and reads them back when it returns.
//
// Child controls go into the panel like into any TPanel: make them children
// and give them an alignment (setAlign); they fill the client area, which
// starts BorderWidth plus the one-pixel outer bevel in from each edge.
class TVeltoPanel : public TPanel
{
    Q_OBJECT
public:
    enum TWhoToMove { wmSelf, wmParent };
    Q_ENUM(TWhoToMove)
    enum TJumpGryps { jgNone, jgKey, jgLight, jgUser };
    Q_ENUM(TJumpGryps)
    enum TJumpPosition { jpTopLeft, jpTopRight, jpBottomLeft, jpBottomRight, jpUser };
    Q_ENUM(TJumpPosition)
    enum TJumpParent { jtBorder, jtClientArea };
    Q_ENUM(TJumpParent)
    enum TMenuAlign { maTop, maLeft, maBottom, maRight };
    Q_ENUM(TMenuAlign)
    enum TMenuPos { mpLeft, mpCenter, mpRight, mpClient };
    Q_ENUM(TMenuPos)
    enum TButtonStyle { bsOffice97, bsStandard };
    Q_ENUM(TButtonStyle)

    // What the panel shows; element n is bit n of one byte.
    enum TShowElement : std::uint8_t {
        AtMovingTime = 1 << 0, // a move drags the target itself, not an outline
        ResizeButton = 1 << 1,
        JumpButton = 1 << 2,
        MenuButton = 1 << 3,
        TrasparentButtons = 1 << 4, // corner and buttons drawn without a fill
    };
    Q_DECLARE_FLAGS(TShow, TShowElement)
    Q_FLAG(TShow)

    // What a drag may do; element n is bit n of one byte.
    enum TAllowElement : std::uint8_t {
        Down = 1 << 0, // pressed look while dragging
        MoveX = 1 << 1,
        MoveY = 1 << 2,
        ResizeX = 1 << 3,
        ResizeY = 1 << 4,
    };
    Q_DECLARE_FLAGS(TAllow, TAllowElement)
    Q_FLAG(TAllow)

private:
    Q_PROPERTY(TWhoToMove WhatToMove READ WhatToMove WRITE setWhatToMove)
    Q_PROPERTY(TMouseButton MouseButtonMove READ MouseButtonMove WRITE setMouseButtonMove)
    Q_PROPERTY(TColor ColorHI READ ColorHI WRITE setColorHI)
    Q_PROPERTY(TColor ColorLO READ ColorLO WRITE setColorLO)
    Q_PROPERTY(TAlign ButtonAlign READ ButtonAlign WRITE setButtonAlign)
    Q_PROPERTY(int CornerDimension READ CornerDimension WRITE setCornerDimension)
    Q_PROPERTY(TColor CornerColor READ CornerColor WRITE setCornerColor)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE setMaxWidth)
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE setMaxHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE setMinWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE setMinHeight)
    Q_PROPERTY(int BorderHeight READ BorderHeight WRITE setBorderHeight)
    Q_PROPERTY(int JumpButtonSize READ JumpButtonSize WRITE setJumpButtonSize)
    Q_PROPERTY(TJumpGryps JumpGryps READ JumpGryps WRITE setJumpGryps)
    Q_PROPERTY(QImage FloatingBitmap READ FloatingBitmap WRITE setFloatingBitmap)
    Q_PROPERTY(QImage HomeBitmap READ HomeBitmap WRITE setHomeBitmap)
    Q_PROPERTY(TAllow Allow READ Allow WRITE setAllow)
    Q_PROPERTY(TShow WhatShow READ WhatShow WRITE setWhatShow)
    Q_PROPERTY(TJumpPosition JumpButtonPosition READ JumpButtonPosition WRITE setJumpButtonPosition)
    Q_PROPERTY(TJumpParent JumpButtonParent READ JumpButtonParent WRITE setJumpButtonParent)
    Q_PROPERTY(int JumpButtonLeft READ JumpButtonLeft WRITE setJumpButtonLeft)
    Q_PROPERTY(int JumpButtonTop READ JumpButtonTop WRITE setJumpButtonTop)
    Q_PROPERTY(TColor JumpButtonColor READ JumpButtonColor WRITE setJumpButtonColor)
    Q_PROPERTY(TMenuAlign PopupMenuAlign READ PopupMenuAlign WRITE setPopupMenuAlign)
    Q_PROPERTY(TMenuPos PopupMenuPosition READ PopupMenuPosition WRITE setPopupMenuPosition)
    Q_PROPERTY(int PopupMenuSize READ PopupMenuSize WRITE setPopupMenuSize)
    Q_PROPERTY(QImage PopupMenuBitmap READ PopupMenuBitmap WRITE setPopupMenuBitmap)
    Q_PROPERTY(TColor PopupMenuColor READ PopupMenuColor WRITE setPopupMenuColor)
    Q_PROPERTY(QImage Bitmap READ Bitmap WRITE setBitmap)
    Q_PROPERTY(TJumpParent BitmapParent READ BitmapParent WRITE setBitmapParent)
    Q_PROPERTY(TButtonStyle ButtonStyle READ ButtonStyle WRITE setButtonStyle)
    Q_PROPERTY(TColor Flat97Color READ Flat97Color WRITE setFlat97Color)

public:
    // A panel with the values a panel gets in a form designer: BorderWidth
    // and BorderHeight 10, grip all round (alClient), flat look until the
    // mouse comes over it, corner, jump and menu buttons shown, every drag
    // allowed.
    explicit TVeltoPanel(QWidget *parent = nullptr);
    // A panel with all of its own settings at 0, false, empty or the first
    // value, as one created while the program runs before its owner sets
    // anything: black edges, no top or bottom band, no corner or buttons, and
    // no drag allowed.
    static TVeltoPanel *createBare(QWidget *parent = nullptr);
    ~TVeltoPanel() override;

    TWhoToMove WhatToMove() const { return FWhatToMove; }
    void setWhatToMove(TWhoToMove value) { FWhatToMove = value; }
    TMouseButton MouseButtonMove() const { return FMouseButtonMove; }
    void setMouseButtonMove(TMouseButton value) { FMouseButtonMove = value; }
    TColor ColorHI() const { return FColorHI; }
    void setColorHI(TColor value) { FColorHI = value; }
    TColor ColorLO() const { return FColorLO; }
    void setColorLO(TColor value) { FColorLO = value; }
    TAlign ButtonAlign() const { return FButtonAlign; }
    void setButtonAlign(TAlign value) { FButtonAlign = value; }
    int CornerDimension() const { return FCornerDimension; }
    void setCornerDimension(int value) { FCornerDimension = value; }
    TColor CornerColor() const { return FCornerColor; }
    void setCornerColor(TColor value) { FCornerColor = value; }
    int MaxWidth() const { return FMaxWidth; }
    void setMaxWidth(int value) { FMaxWidth = value; }
    int MaxHeight() const { return FMaxHeight; }
    void setMaxHeight(int value) { FMaxHeight = value; }
    int MinWidth() const { return FMinWidth; }
    void setMinWidth(int value) { FMinWidth = value; }
    int MinHeight() const { return FMinHeight; }
    void setMinHeight(int value) { FMinHeight = value; }
    int BorderHeight() const { return FBorderHeight; }
    void setBorderHeight(int value) { FBorderHeight = value; }
    int JumpButtonSize() const { return FJumpButtonSize; }
    void setJumpButtonSize(int value) { FJumpButtonSize = value; }
    TJumpGryps JumpGryps() const { return FJumpGryps; }
    void setJumpGryps(TJumpGryps value) { FJumpGryps = value; }
    TAllow Allow() const { return FAllow; }
    void setAllow(TAllow value) { FAllow = value; }
    TShow WhatShow() const { return FWhatShow; }
    void setWhatShow(TShow value) { FWhatShow = value; }
    TJumpPosition JumpButtonPosition() const { return FJumpButtonPosition; }
    void setJumpButtonPosition(TJumpPosition value) { FJumpButtonPosition = value; }
    TJumpParent JumpButtonParent() const { return FJumpButtonParent; }
    void setJumpButtonParent(TJumpParent value) { FJumpButtonParent = value; }
    int JumpButtonLeft() const { return FJumpButtonLeft; }
    void setJumpButtonLeft(int value) { FJumpButtonLeft = value; }
    int JumpButtonTop() const { return FJumpButtonTop; }
    void setJumpButtonTop(int value) { FJumpButtonTop = value; }
    TColor JumpButtonColor() const { return FJumpButtonColor; }
    void setJumpButtonColor(TColor value) { FJumpButtonColor = value; }
    TMenuAlign PopupMenuAlign() const { return FPopupMenuAlign; }
    void setPopupMenuAlign(TMenuAlign value) { FPopupMenuAlign = value; }
    TMenuPos PopupMenuPosition() const { return FPopupMenuPosition; }
    void setPopupMenuPosition(TMenuPos value) { FPopupMenuPosition = value; }
    int PopupMenuSize() const { return FPopupMenuSize; }
    void setPopupMenuSize(int value) { FPopupMenuSize = value; }
    TColor PopupMenuColor() const { return FPopupMenuColor; }
    void setPopupMenuColor(TColor value) { FPopupMenuColor = value; }
    TJumpParent BitmapParent() const { return FBitmapParent; }
    void setBitmapParent(TJumpParent value) { FBitmapParent = value; }
    TButtonStyle ButtonStyle() const { return FButtonStyle; }
    void setButtonStyle(TButtonStyle value) { FButtonStyle = value; }
    TColor Flat97Color() const { return FFlat97Color; }
    void setFlat97Color(TColor value) { FFlat97Color = value; }

    // The four pictures are the panel's own: a setter copies the given image
    // (later changes to the caller's image do not reach the panel; an empty
    // image clears the panel's) and repaints the panel at once.
    QImage FloatingBitmap() const { return FFloatingBitmap; }
    void setFloatingBitmap(const QImage &image);
    QImage HomeBitmap() const { return FHomeBitmap; }
    void setHomeBitmap(const QImage &image);
    QImage PopupMenuBitmap() const { return FPopupMenuBitmap; }
    void setPopupMenuBitmap(const QImage &image);
    QImage Bitmap() const { return FBitmap; }
    void setBitmap(const QImage &image);

    // Moves the panel out of its parent into a new borderless stay-on-top
    // window (FFloatForm) laid exactly over the panel's place, after writing
    // its bounds to the settings store. On a floating panel it only fires
    // OnFailJump. A store that cannot be written does not stop the jump: the
    // panel keeps its bounds in memory, for Return, and hands the store's
    // message to OnStoreProblem. Closing the floating window (by the window
    // manager) is refused: the panel stays where it is until it returns.
    void Jump();
    // Brings a floating panel back into the parent it left and destroys the
    // floating window. The panel stays where the window is when the window's
    // top-left corner lies over the parent, else it goes back to its saved
    // place (the one kept in memory when the last save failed); it keeps its
    // current size. On a panel in its parent it only fires OnFailJump.
    void Return();
    // Does what a click on the painted jump button (JumpButton) or menu
    // button (MenuButton) does; for screen readers and keys.
    void pressButton(TShowElement button);

    // The jump and menu buttons' rectangles (L, T, R, B), measured with the
    // frame of the last paint.
    void GetJumpButtonRect(int &L, int &T, int &R, int &B) const;
    void GetMenuButtonRect(int &L, int &T, int &R, int &B) const;

    bool isJumped() const { return FJumped; }
    bool isMoving() const { return FMoving; }
    bool isResizing() const { return FResizing; }
    bool isMenuPressed() const { return FMenuPressed; }
    // The marker left in the parent while the panel floats, else null.
    QWidget *placeholder() const { return FPlaceholder; }

    void Invalidate() override;

    // The floating window while the panel floats, else null. It belongs to
    // the application, not to the panel: Return destroys it, the panel's
    // destructor does not.
    QPointer<TForm> FFloatForm;

    TNotifyEvent OnPopClick;
    TNotifyEvent OnJump;
    TNotifyEvent OnReturn;
    TNotifyEvent OnFailJump;
    TNotifyEvent OnMoving;

    // What went wrong with the settings store while the panel saved or read
    // its state (a failed save, a damaged file set aside), as a message for
    // the user. Called while the jump or return is under way, which goes on
    // afterwards: a handler must not wait for the user. With no handler the
    // message goes to the default error report once the current event has
    // been handled.
    using TStoreProblemEvent = std::function<void(QObject *Sender, const QString &Message)>;
    TStoreProblemEvent OnStoreProblem;

protected:
    void PaintPanel(QPainter &painter);
    void DrawCaption();
    void DrawFrame(TColor Light, TColor Dark);
    void DrawTopBand(TColor A, TColor B);
    void DrawBottomBand(TColor A, TColor B);
    void DrawLeftBand(TColor A, TColor B);
    void DrawRightBand(TColor A, TColor B);
    void DrawWholeFrame(TColor A, TColor B);
    void DrawCorner(TColor Light, TColor Dark);
    void DrawButtonBox(int L, int T, int R, int B, TColor Fill, TColor Light, TColor Dark, bool Raised);
    void DrawJumpButton(TColor Light, TColor Dark);
    void DrawMenuButton(TColor Light, TColor Dark);
    void HandleMouseEnter();
    void HandleMouseLeave();

    void HandleMouseDown(Qt::MouseButton Button, int X, int Y);
    void HandleMouseMove(int X, int Y);
    void HandleMouseUp(Qt::MouseButton Button, int X, int Y);
    bool InMenuButton(int X, int Y) const;
    bool InJumpButton(int X, int Y) const;
    bool InCorner(int X, int Y) const;
    bool InGrip(int X, int Y) const;
    void MenuButtonClick();
    void JumpButtonClick();
    void StartMove(int X, int Y);
    void MoveStep(int X, int Y);
    void EndMove(int X, int Y);
    void StartResize(int X, int Y);
    void ResizeStep(int X, int Y);
    void EndResize();

    void SaveState();
    void LoadState(int &Left, int &Top, int &Width, int &Height, int &MoveWho);

    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    // Keeps the floating window open when it is closed.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct BareTag
    {
    };
    TVeltoPanel(QWidget *parent, BareTag);

    // The parts that are drawn outside a full paint: by the hover look, and
    // when a drag or a press changes one part's look.
    enum Part { FramePart = 1, CornerPart = 2, JumpPart = 4, MenuPart = 8 };
    void drawParts(int parts, bool flat);
    int shownParts() const;
    QWidget *moveTarget() const;
    void setImage(QImage &field, const QImage &image);
    void destroyFloatForm();
    void storeProblem(const QString &message);

    // The state LoadState reads, kept here while the settings store could not
    // take it: set by a failed save, cleared by a successful one.
    struct UnsavedState
    {
        int Left, Top, Width, Height, MoveWho;
    };
    std::optional<UnsavedState> m_unsavedState;

    TAllow FAllow;
    TShow FWhatShow;
    TButtonStyle FButtonStyle = bsOffice97;
    QPointer<QWidget> FPlaceholder;
    bool FJumped = false;
    bool FMoving = false;
    bool FResizing = false;
    int FLastX = 0;
    int FLastY = 0;
    int FDownX = 0;
    int FDownY = 0;
    std::unique_ptr<ScreenDC> FDragDC;
    TRect FFocusRect;
    TWhoToMove FWhatToMove = wmSelf;
    QString FRegKey;
    QString FRegSection;
    TJumpParent FJumpButtonParent = jtBorder;
    TJumpParent FBitmapParent = jtBorder;
    TColor FFlat97Color = clBlack;
    TColor FJumpButtonColor = clBlack;
    TColor FCornerColor = clBlack;
    TColor FPopupMenuColor = clBlack;
    TColor FColorHI = clBlack;
    TColor FColorLO = clBlack;
    TAlign FButtonAlign = alNone;
    TJumpGryps FJumpGryps = jgNone;
    QImage FFloatingBitmap;
    QImage FHomeBitmap;
    QImage FPopupMenuBitmap;
    QImage FBitmap;
    int FBorderHeight = 0;
    int FFrameLeft = 0;
    int FInnerLeft = 0;
    int FInnerRight = 0;
    int FFrameRight = 0;
    int FFrameTop = 0;
    int FInnerTop = 0;
    int FInnerBottom = 0;
    int FFrameBottom = 0;
    int FCornerDimension = 0;
    TJumpPosition FJumpButtonPosition = jpTopLeft;
    TMouseButton FMouseButtonMove = mbLeft;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FJumpButtonLeft = 0;
    int FJumpButtonTop = 0;
    int FJumpButtonSize = 0;
    int FPopupMenuSize = 0;
    TMenuAlign FPopupMenuAlign = maTop;
    TMenuPos FPopupMenuPosition = mpLeft;
    bool FMenuPressed = false;

    // What the screen shows of the parts drawn outside a full paint. A full
    // paint (asked for by Invalidate, a resize or a showing) draws the 3-D
    // look and the menu button as FMenuPressed says; other paints, which only
    // bring back what is on screen, keep these looks.
    bool m_fullPaintPending = true;
    bool m_flatFrame = false;
    bool m_flatCorner = false;
    bool m_flatJump = false;
    bool m_flatMenu = false;
    bool m_menuShownPressed = false;
    // Set while the panel handles a mouse event, which the floating window
    // may be delivering: Return must not destroy that window under it.
    bool m_inMouseEvent = false;
    VeltoCanvas *m_canvas = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TVeltoPanel::TShow)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVeltoPanel::TAllow)
