#pragma once

#include <QAccessibleWidget>

class TPanel;

// What screen readers see of a TPanel (and of the panels derived from it): a
// panel, named by its accessible name or else by its caption. TPanel installs
// it.
class AccessiblePanel : public QAccessibleWidget
{
public:
    explicit AccessiblePanel(TPanel *panel);

    // Makes every TPanel use this interface; once is enough.
    static void install();

    QString text(QAccessible::Text t) const override;
};
