#pragma once

#include "TNotifyEvent.h"

#include <QAction>
#include <QImage>

// One entry of a pop-up menu: caption, shortcut, tag, pictures for its checked
// and unchecked states, and a click handler run through the dispatcher. An item
// with BarBreak begins a new column after a vertical bar.
class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject *parent = nullptr);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool BarBreak() const { return m_barBreak; }
    void setBarBreak(bool on) { m_barBreak = on; }
    // The picture shown beside the entry when unchecked and when checked. No
    // check mark is ever drawn: the entries are not checkable.
    void setBitmaps(const QImage &unchecked, const QImage &checked);
    const QImage &UncheckedBitmap() const { return m_unchecked; }

    TNotifyEvent OnClick;

private:
    int m_tag = 0;
    bool m_barBreak = false;
    QImage m_unchecked;
    QImage m_checked;
};
