#pragma once

#include "ScreenDC.h"
#include "TRect.h"

#include <QObject>
#include <QtGlobal>
#include <memory>

class QWidget;
class TForm;

// The zoom animator: draws a sequence of dotted focus rectangles that travel
// and change size from the From rectangle to the To rectangle, each combined
// with the screen by exclusive-or so that drawing it again removes it, and
// leaves nothing behind. Execute blocks for the whole animation: it waits on
// the millisecond tick count and handles no events meanwhile.
//
// From and To are given edge by edge, in screen pixels (srScreen) or in client
// pixels of the owner widget (srParent). Internally the four edges of From,
// To, the steps and the positions are numbered Top, Left, Right, Bottom.
//
// A count that leaves no step to take is refused: with NumberOfRect 0, or
// with NumberOfRect div 2 = 0 on a two-phase path (atDirectXY, atDirectYX),
// Execute divides by nothing, draws nothing and waits for nothing; it still
// acquires and releases the drawing surface, sets LastError to NoStepsError
// and returns false. Every other count, negative ones included, is run as
// given (a negative count draws nothing) and Execute returns true with
// LastError 0.
class TVeltoRect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ManualRectWidth READ ManualRectWidth WRITE setManualRectWidth)
    Q_PROPERTY(int ManualRectHeight READ ManualRectHeight WRITE setManualRectHeight)
    Q_PROPERTY(int FromTop READ FromTop WRITE setFromTop)
    Q_PROPERTY(int FromLeft READ FromLeft WRITE setFromLeft)
    Q_PROPERTY(int FromRight READ FromRight WRITE setFromRight)
    Q_PROPERTY(int FromBottom READ FromBottom WRITE setFromBottom)
    Q_PROPERTY(int ToTop READ ToTop WRITE setToTop)
    Q_PROPERTY(int ToLeft READ ToLeft WRITE setToLeft)
    Q_PROPERTY(int ToRight READ ToRight WRITE setToRight)
    Q_PROPERTY(int ToBottom READ ToBottom WRITE setToBottom)
    Q_PROPERTY(TScreenRiferiment ScreenRiferiment READ ScreenRiferiment WRITE setScreenRiferiment)
    Q_PROPERTY(TAutomationType AutomationStyle READ AutomationStyle WRITE setAutomationStyle)
    Q_PROPERTY(bool ShowTrail READ ShowTrail WRITE setShowTrail)
    Q_PROPERTY(int NumberOfRect READ NumberOfRect WRITE setNumberOfRect)
    Q_PROPERTY(quint16 Interval READ Interval WRITE setInterval)
    Q_PROPERTY(int LastError READ LastError WRITE setLastError)

public:
    // Which surface is drawn on, and so which coordinates From and To are in.
    enum TScreenRiferiment : quint8 { srScreen, srParent };
    Q_ENUM(TScreenRiferiment)
    // The path the rectangles take: all edges together, or first sideways
    // then up or down (XY), or first up or down then sideways (YX).
    enum TAutomationType : quint8 { atDirect, atDirectXY, atDirectYX };
    Q_ENUM(TAutomationType)

    // LastError after Execute refused a count that leaves no step to take.
    static constexpr int NoStepsError = 1;

    explicit TVeltoRect(QObject *owner = nullptr);
    ~TVeltoRect() override;

    // Runs one whole animation from From to To; see the class comment for
    // what it returns. With srParent the owner must be a widget: otherwise
    // there is no client area to draw on and an Exception is thrown.
    bool Execute();
    // Zooms from form's bounds to the same size at (left, top), then moves
    // the form there: first its top, then, as a second move, its left. From
    // and To keep the values written here. Returns true (a null form throws).
    bool MoveForm(TForm *form, int left, int top);
    // Waits until the tick count has advanced by MSec, reading it again and
    // again: no event is handled and the thread never sleeps. Virtual so that
    // a caller can observe or replace the waits of an animation.
    virtual void Delay(quint16 MSec);

    int ManualRectWidth() const { return FManualRectWidth; }
    void setManualRectWidth(int value);
    int ManualRectHeight() const { return FManualRectHeight; }
    void setManualRectHeight(int value);
    int FromTop() const { return FFrom[Top]; }
    void setFromTop(int value) { FFrom[Top] = value; }
    int FromLeft() const { return FFrom[Left]; }
    void setFromLeft(int value) { FFrom[Left] = value; }
    int FromRight() const { return FFrom[Right]; }
    void setFromRight(int value) { FFrom[Right] = value; }
    int FromBottom() const { return FFrom[Bottom]; }
    void setFromBottom(int value) { FFrom[Bottom] = value; }
    int ToTop() const { return FTo[Top]; }
    void setToTop(int value) { FTo[Top] = value; }
    int ToLeft() const { return FTo[Left]; }
    void setToLeft(int value) { FTo[Left] = value; }
    int ToRight() const { return FTo[Right]; }
    void setToRight(int value) { FTo[Right] = value; }
    int ToBottom() const { return FTo[Bottom]; }
    void setToBottom(int value) { FTo[Bottom] = value; }
    TScreenRiferiment ScreenRiferiment() const { return FScreenRiferiment; }
    void setScreenRiferiment(TScreenRiferiment value);
    TAutomationType AutomationStyle() const { return FAutomationStyle; }
    void setAutomationStyle(TAutomationType value) { FAutomationStyle = value; }
    bool ShowTrail() const { return FShowTrail; }
    void setShowTrail(bool value) { FShowTrail = value; }
    int NumberOfRect() const { return FNumberOfRect; }
    void setNumberOfRect(int value) { FNumberOfRect = value; }
    quint16 Interval() const { return FInterval; }
    void setInterval(quint16 value) { FInterval = value; }
    int LastError() const { return FLastError; }
    // Ignores the value: LastError only reports the last operation.
    void setLastError(int value);

private:
    // Edge numbers of FFrom, FTo, FStep and FPos.
    enum Edge { Top, Left, Right, Bottom };

    void runDirect(int passes, quint16 wait);
    void runDirectXY(int passes, quint16 wait);
    void runDirectYX(int passes, quint16 wait);
    void drawRect();

    TRect FRect;                   // the rectangle last drawn
    std::unique_ptr<ScreenDC> FDC; // held only while Execute runs
    int FManualRectWidth = 0;
    int FManualRectHeight = 0;
    int FFrom[4] = {0, 0, 0, 0};
    int FTo[4] = {0, 0, 0, 0};
    int FLastError = 0;
    TScreenRiferiment FScreenRiferiment = srScreen;
    quint16 FInterval = 0;
    TAutomationType FAutomationStyle = atDirect;
    bool FShowTrail = false;
    int FNumberOfRect = 0;
    double FStep[4] = {0, 0, 0, 0};
    double FPos[4] = {0, 0, 0, 0};
};

using TScreenRiferiment = TVeltoRect::TScreenRiferiment;
using TAutomationType = TVeltoRect::TAutomationType;
using enum TVeltoRect::TScreenRiferiment;
using enum TVeltoRect::TAutomationType;
