#pragma once

#include "AccessiblePanel.h"

#include <QList>

class TVeltoPanel;

// What screen readers see of a TVeltoPanel: a panel named by its caption,
// whose children are its controls and, after them, the buttons it paints
// itself: the jump button ("Stacca il pannello", or "Riporta il pannello"
// while it floats) and the menu button ("Menu del pannello"), each a push
// button whose press does what a click does. TVeltoPanel installs it.
class AccessibleVeltoPanel : public AccessiblePanel
{
public:
    enum Button { JumpButton, MenuButton };

    explicit AccessibleVeltoPanel(TVeltoPanel *panel);
    ~AccessibleVeltoPanel() override;

    // Makes every TVeltoPanel use this interface; once is enough.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The painted buttons the panel shows now, in order.
    QList<Button> buttons() const;
    QString buttonName(Button which) const;
    QRect buttonRect(Button which) const;
    void press(Button which);

private:
    TVeltoPanel *panel() const;
    QAccessibleInterface *buttonInterface(Button which) const;

    mutable QList<QAccessible::Id> m_buttons;
};
