#pragma once

#include "TNotifyEvent.h"

#include <QPixmap>
#include <QToolButton>

class QMenu;

// A flat toolbar button: drawn without a face until the pointer is over it, so
// the window's background shows through; an optional glyph, caption, hint and
// drop-down menu (shown under the button, with a small arrow beside the text).
class TToolbarButton97 : public QToolButton
{
    Q_OBJECT
public:
    explicit TToolbarButton97(QWidget *parent = nullptr);

    void setBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    void setCaption(const QString &caption) { setText(caption); }
    // The glyph; a glyph of two pages (side by side) holds the normal picture
    // then the disabled one.
    void setGlyph(const QPixmap &glyph, int pages = 1);
    void setHint(const QString &hint) { setToolTip(hint); }
    void setDropdownMenu(QMenu *menu);
    void setFontColor(const QColor &color);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QPixmap m_glyph;
    QPixmap m_disabledGlyph;
    QMenu *m_menu = nullptr;
    bool m_hover = false;
};
