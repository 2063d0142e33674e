#pragma once

#include <QAccessibleWidget>

class TImage;

// What screen readers see of a TImage: a picture, named by its accessible
// name. TImage installs it.
class AccessibleImage : public QAccessibleWidget
{
public:
    explicit AccessibleImage(TImage *image);

    // Makes every TImage use this interface; once is enough.
    static void install();
};
