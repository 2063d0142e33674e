#pragma once

#include <QFont>
#include <QString>

// The program's two type faces, "MS Sans Serif" and "Times New Roman". The
// desktop shows them with installed fonts of the same metrics (Liberation,
// else DejaVu), named directly; only when neither is installed does the
// designed name go to the font matching as it is. Heights are in pixels, as
// the windows were designed.
class Fonts
{
public:
    static QFont msSansSerif(int pixelHeight);
    static QFont timesNewRoman(int pixelHeight);

    // The family each of them is shown with.
    static QString msSansSerifFamily();
    static QString timesNewRomanFamily();
};
