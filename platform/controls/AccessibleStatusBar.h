#pragma once

#include <QAccessibleWidget>
#include <QList>

class TStatusBar;

// What screen readers see of a TStatusBar: a status bar whose children are its
// panels, each a label named with the panel's text and described by the
// panel's description. A change of a panel's text is told to them as a change
// of that label's name. While the bar shows a message of its own, the panels
// it covers are not showing and one more child, a notification named with
// the message, follows the panels. TStatusBar installs it and reports the
// changes.
class AccessibleStatusBar : public QAccessibleWidget
{
public:
    explicit AccessibleStatusBar(TStatusBar *bar);
    ~AccessibleStatusBar() override;

    // Makes every TStatusBar use this interface; once is enough.
    static void install();
    // Tells screen readers that the text of the bar's panel `index` changed.
    static void panelTextChanged(TStatusBar *bar, int index);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    TStatusBar *bar() const;

    mutable QList<QAccessible::Id> m_panels;
};
