#pragma once

#include <QFont>

// The program's two type faces. Their names are kept; the desktop shows them
// with installed fonts of the same metrics (Liberation), and heights are in
// pixels, as the windows were designed.
class Fonts
{
public:
    static QFont msSansSerif(int pixelHeight);
    static QFont timesNewRoman(int pixelHeight);
};
