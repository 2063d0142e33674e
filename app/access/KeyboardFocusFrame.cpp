/*
 * An application-wide event filter notes whether the keyboard or the mouse was used last, and
 * focusChanged reports where the focus went. Both lead to follow(), which picks the target, and on
 * to place(), which lays the frame over it or hides it. The target is a guarded pointer, so a
 * destroyed control reads as null.
 */
#include "KeyboardFocusFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

KeyboardFocusFrame::KeyboardFocusFrame(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("KeyboardFocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Screen readers hear the focus move itself; the frame is only drawn.
    setAccessibleName(QStringLiteral("Cornice del fuoco"));
    hide();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

KeyboardFocusFrame::~KeyboardFocusFrame()
{
    qApp->removeEventFilter(this);
}

bool KeyboardFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // A key taken as a shortcut, as F6 may be, arrives only as ShortcutOverride and not as
    // KeyPress, so both are watched.
    case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!m_keyboard && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F6)) {
            m_keyboard = true;
            // Frames the control that already has the focus, without waiting for the next focus
            // change.
            follow(QApplication::focusWidget());
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_keyboard) {
            m_keyboard = false;
            follow(nullptr);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // place() moves and shows only the frame itself, so its own events do not match here and
        // cannot loop.
        if (watched == m_target)
            place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardFocusFrame::follow(QWidget *focused)
{
    // Top-level windows are left out too: the frame needs a parent to share with its target.
    if (!m_keyboard || !focused || focused->isWindow() || focused == this
        || (focused->window()->windowFlags() & Qt::WindowType_Mask) == Qt::Popup)
        focused = nullptr;
    m_target = focused;
    place();
}

void KeyboardFocusFrame::place()
{
    QWidget *t = m_target;
    if (!t || !t->isVisible() || !t->parentWidget()) {
        hide();
        return;
    }
    // geometry() is relative to the parent, so sharing the parent lets it be used unchanged.
    // setParent() hides the widget, which the show() below undoes.
    if (parentWidget() != t->parentWidget())
        setParent(t->parentWidget());
    setGeometry(t->geometry());
    raise();
    show();
    update();
}

void KeyboardFocusFrame::paintEvent(QPaintEvent *)
{
    // Two colours, so that the frame shows on any background of the panels'
    // controls: the highlight outside, the highlighted text's colour inside.
    QPainter p(this);
    auto ring = [&p](QRect r, int width, const QColor &colour) {
        p.fillRect(r.left(), r.top(), r.width(), width, colour);
        p.fillRect(r.left(), r.bottom() - width + 1, r.width(), width, colour);
        p.fillRect(r.left(), r.top(), width, r.height(), colour);
        p.fillRect(r.right() - width + 1, r.top(), width, r.height(), colour);
    };
    // With kWidth 3 the outer ring is 2 pixels wide and the inner one, inset by 2, takes the last
    // pixel.
    ring(rect(), kWidth - 1, palette().color(QPalette::Active, QPalette::Highlight));
    ring(rect().adjusted(kWidth - 1, kWidth - 1, 1 - kWidth, 1 - kWidth), 1,
         palette().color(QPalette::Active, QPalette::HighlightedText));
}
