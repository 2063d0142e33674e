#pragma once

#include "TAlign.h"
#include "TColor.h"
#include "TNotifyEvent.h"

#include <QMenu>
#include <QWidget>

// The cut of a panel's bevel: none, sunken or raised, one pixel wide.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain container control. It fills itself with its colour, draws an outer
// and an inner bevel with BorderWidth pixels of its colour between them, and
// shows its caption centred. Child controls given an alignment (setAlign) are
// laid out in the client rectangle, which is the panel's rectangle less the
// bevels and the border; the layout follows every resize of the panel and
// every showing, hiding, resizing or re-aligning of an aligned child.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE setBorderWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE setPopupMenu)

public:
    explicit TPanel(QWidget *parent = nullptr);
    ~TPanel() override;

    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    // A locked panel is one its user cannot rearrange; controls derived from
    // the panel consult it.
    bool Locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    TBevelCut BevelInner() const { return m_bevelInner; }
    void setBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TBevelCut cut);
    // The context menu, shown at the pointer on a right click.
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu);

    // Bounds in the parent's client coordinates. Setting the size lays the
    // children out and fires OnResize at once, also while the panel is
    // hidden (a plain resize() of a hidden widget does so when it is shown).
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }
    void setWidth(int width) { setSize(QSize(qMax(0, width), height())); }
    void setHeight(int height) { setSize(QSize(width(), qMax(0, height))); }

    // The area that aligned children share: the panel less its bevels and
    // its border.
    QRect ClientRect() const;
    // Lays the aligned children out again.
    void realign();

    // Asks for the whole panel to be painted anew; Repaint does it at once.
    virtual void Invalidate();
    void Repaint();

    TNotifyEvent OnResize;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setSize(const QSize &size);

    int m_borderWidth = 0;
    QString m_caption;
    TColor m_color = clBtnFace;
    bool m_locked = false;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    QMenu *m_popupMenu = nullptr;
    bool m_aligning = false;
    bool m_realignPosted = false;
};
