#pragma once

#include "TNotifyEvent.h"

#include <QWidget>

#include <functional>

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A top-level window of the program. Left, Top, Width and Height are the
// window's outer bounds in screen pixels; ClientWidth and ClientHeight its
// inside. The border and form styles choose the window-manager hints: bsNone
// has no frame at all, fsStayOnTop keeps it above the other windows.
class TForm : public QWidget
{
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    // The frame and title bar round the client area, also before the window
    // manager has framed the window (it is then asked what it will add).
    QMargins FrameMargins() const;
    // Asks the window manager now what frame it will give this window, so
    // that its answer is in by the first showing; for a window that is
    // placed by its frame before it is first shown.
    void askFrameMargins();
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void setClientWidth(int w);
    void setClientHeight(int h);

    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle style);
    TFormStyle FormStyle() const { return m_formStyle; }
    void setFormStyle(TFormStyle style);
    // Only the program's main window has a task bar entry; its other windows
    // (pop-ups, floating panels, dialogs) stay out of the task bar and pager.
    bool ShowInTaskBar() const { return m_showInTaskBar; }
    void setShowInTaskBar(bool show) { m_showInTaskBar = show; }
    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    void Show();
    void Hide() { hide(); }
    // Hides the window; a modal showing ends with mrCancel unless a result is set.
    void Close();
    // Shows the window modally and waits until it is closed or given a result.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int result);
    // Paints the window now, without going back to the event loop.
    void Repaint();

    TNotifyEvent OnShow;
    TNotifyEvent OnResize;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Enter presses the window's default button, as in a dialog.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void applyWindowFlags();
    QSize frameExtra() const;
    // Runs apply, which moves or sizes the window to next (its bounds after
    // the change), and tells the window manager when a borderless window comes
    // to cover the whole screen or leaves it.
    void changeBounds(const QRect &next, const std::function<void()> &apply);

    TBorderStyle m_borderStyle = bsSizeable;
    TFormStyle m_formStyle = fsNormal;
    int m_modalResult = mrNone;
    bool m_inModal = false;
    bool m_showInTaskBar = false;
    // Shown at least once: the window system may then hold states of its own.
    bool m_everShown = false;
    bool m_coversScreen = false;
};
