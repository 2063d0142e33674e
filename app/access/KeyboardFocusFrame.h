#pragma once

#include <QPointer>
#include <QWidget>

// A frame drawn around the control that has the keyboard focus, once the
// focus has been moved with the keyboard (Tab, Shift+Tab, F6, Shift+F6); a
// mouse press takes it away again, so the windows look as designed for the
// mouse user. It lies over the control's edge, in the control's parent, takes
// no input and follows the control as it moves, resizes or hides. It is not
// drawn in pop-up menus and pop-up lists, which show their own current item.
class KeyboardFocusFrame : public QWidget
{
    Q_OBJECT
public:
    // Starts hidden in `window`; it goes where the focused control is.
    explicit KeyboardFocusFrame(QWidget *window);
    ~KeyboardFocusFrame() override;

    // The control the frame is drawn around, or null.
    QWidget *target() const { return m_target; }

    // The frame's width in pixels, over the control's edge.
    static constexpr int kWidth = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void follow(QWidget *focused);
    void place();

    QPointer<QWidget> m_target;
    bool m_keyboard = false;
};
