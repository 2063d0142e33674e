#pragma once

#include <QAccessibleWidget>

class TForm;

// What screen readers see of a TForm: a window (a frame, to AT-SPI), or a
// dialog when it has a dialog's border, named by its accessible name or else
// by its caption. TForm installs it.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form);

    // Makes every TForm use this interface; once is enough.
    static void install();

    QAccessible::Role role() const override;
};
