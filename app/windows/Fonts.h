#pragma once

#include <QFont>

// The program's two type faces, "MS Sans Serif" and "Times New Roman". The
// desktop shows them with installed fonts of the same metrics (Liberation,
// else DejaVu), which each font names first; the designed name comes last,
// for the font matching to try only when neither is installed. Heights are in
// pixels, as the windows were designed.
class Fonts
{
public:
    static QFont msSansSerif(int pixelHeight);
    static QFont timesNewRoman(int pixelHeight);
};
