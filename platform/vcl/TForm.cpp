#include "TForm.h"

#include "AccessibleForm.h"
#include "ModalWindowStacking.h"
#include "QtTranslation.h"
#include "TApplication.h"
#include "X11Connection.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <QKeyEvent>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTimer>

TForm::TForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    applyWindowFlags();
    ModalWindowStacking::install();
    AccessibleForm::install();
    QtTranslation::install();
}

namespace {
// The window's outer bounds. A window without a border has no frame: its
// outer bounds are its client bounds, known at once. Otherwise they are the
// frame Qt works out from the window manager's; while the window manager is
// taking a window over, its new frame can still be 1 x 1 pixels round a
// client already in it, which gives frame margins below zero and a frame
// that does not hold the client: then only the client bounds are sure.
QRect outerBounds(const TForm *form)
{
    const QRect client = form->geometry();
    if (form->BorderStyle() == bsNone)
        return client;
    const QRect frame = form->frameGeometry();
    return frame.contains(client) ? frame : client;
}
} // namespace

QSize TForm::frameExtra() const
{
    return outerBounds(this).size() - geometry().size();
}

int TForm::Left() const { return outerBounds(this).x(); }
int TForm::Top() const { return outerBounds(this).y(); }
int TForm::Width() const { return outerBounds(this).width(); }
int TForm::Height() const { return outerBounds(this).height(); }

QMargins TForm::FrameMargins() const
{
    const QRect outer = outerBounds(this);
    const QRect client = geometry();
#ifdef PV_HAVE_XCB
    // Not framed yet (or never shown): the frame is the window manager's to say.
    if (outer == client && m_borderStyle != bsNone)
        return X11Connection::frameExtents(const_cast<TForm *>(this));
#endif
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}

void TForm::askFrameMargins()
{
#ifdef PV_HAVE_XCB
    if (m_borderStyle != bsNone && !isVisible())
        X11Connection::requestFrameExtents(this);
#endif
}

void TForm::setLeft(int left)
{
    changeBounds(QRect(QPoint(left, Top()), size()), [&] { move(left, Top()); });
}

void TForm::setTop(int top)
{
    changeBounds(QRect(QPoint(Left(), top), size()), [&] { move(Left(), top); });
}

void TForm::setWidth(int w)
{
    const QSize next(qMax(0, w - frameExtra().width()), height());
    changeBounds(QRect(geometry().topLeft(), next), [&] { resize(next); });
}

void TForm::setHeight(int h)
{
    const QSize next(width(), qMax(0, h - frameExtra().height()));
    changeBounds(QRect(geometry().topLeft(), next), [&] { resize(next); });
}

void TForm::setClientWidth(int w)
{
    changeBounds(QRect(geometry().topLeft(), QSize(w, height())), [&] { resize(w, height()); });
}

void TForm::setClientHeight(int h)
{
    changeBounds(QRect(geometry().topLeft(), QSize(width(), h)), [&] { resize(width(), h); });
}

void TForm::changeBounds(const QRect &next, const std::function<void()> &apply)
{
    // Window managers take a borderless window as large as the screen for a
    // full-screen one of old, and while it has the focus they stack it above
    // the windows kept on top (openbox among them): a click on it would bury
    // every stay-on-top window of the program beneath it. A maximized window
    // is not taken so and keeps its place among the normal windows; so a
    // borderless window is said to be maximized while it covers the screen,
    // and no longer from before it leaves that size.
    const QScreen *on = screen();
    const bool covers = m_borderStyle == bsNone && on && next == on->geometry();
#ifdef PV_HAVE_XCB
    if (m_coversScreen && !covers)
        X11Connection::setMaximized(this, false);
#endif
    apply();
#ifdef PV_HAVE_XCB
    if (covers && !m_coversScreen)
        X11Connection::setMaximized(this, true);
#endif
    m_coversScreen = covers;
}

void TForm::setBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    applyWindowFlags();
}

void TForm::setFormStyle(TFormStyle style)
{
    m_formStyle = style;
    applyWindowFlags();
}

void TForm::applyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    switch (m_borderStyle) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case bsSingle:
    case bsSizeable:
        break;
    }
    if (m_formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    // Changing the flags of a shown window hides it: show it again where it was.
    const bool wasVisible = isVisible();
    const QPoint where = pos();
    setWindowFlags(flags);
    if (wasVisible) {
        move(where);
        show();
    }
}

void TForm::Show()
{
    show();
    raise();
    activateWindow();
}

void TForm::Close()
{
    close();
}

void TForm::setModalResult(int result)
{
    m_modalResult = result;
    if (m_inModal && result != mrNone)
        hide();
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QPointer<TForm> self(this);
    m_inModal = true;
    Show();
    QEventLoop loop;
    // The loop ends when the window hides: by a result, Close or the title bar;
    // or when the program is ending, as every event loop does then.
    while (self && isVisible() && !TApplication::Terminated())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!self)
        return mrCancel;
    hide();
    m_inModal = false;
    setWindowModality(Qt::NonModal);
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    return m_modalResult;
}

void TForm::Repaint()
{
    // A window just shown is on screen only once the window system has mapped
    // it: wait for that (a bounded time, handling no user input), so that the
    // painting below reaches the screen.
    // The wait sleeps until the next event from the window system rather than
    // polling: on a small machine the X server and the window manager need
    // the processor to map the window.
    if (QWindow *w = windowHandle(); w && isVisible() && !w->isExposed()) {
        QElapsedTimer waited;
        waited.start();
        QTimer bound;
        bound.setSingleShot(true);
        bound.start(1000);
        while (!w->isExposed() && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    repaint();
    for (QWidget *child : findChildren<QWidget *>())
        if (child->isVisible())
            child->repaint();
    // Hand the drawing to the window system now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TForm::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Show:
#ifdef PV_HAVE_XCB
        // Sent before the window is mapped, so the manager sees it at once.
        if (!m_showInTaskBar && !e->spontaneous())
            X11Connection::skipTaskbar(this, !m_everShown);
#endif
        if (!e->spontaneous())
            m_everShown = true;
        fire(OnShow, this);
        break;
    case QEvent::Resize:
        fire(OnResize, this);
        break;
    case QEvent::WindowActivate:
        fire(OnActivate, this);
        break;
    case QEvent::WindowDeactivate:
        fire(OnDeactivate, this);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TForm::closeEvent(QCloseEvent *e)
{
    if (m_inModal && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    QWidget::closeEvent(e);
}

void TForm::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        for (QPushButton *button : findChildren<QPushButton *>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
}
