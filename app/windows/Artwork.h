#pragma once

#include <QImage>

// The program's own pictures, drawn in code: the toolbar glyphs, the twelve-
// pixel menu pictures, the arrangement thumbnails, the background gradient and
// the about box's badge.
class Artwork
{
public:
    // 1 × 60, red at the top to yellow at the bottom: red 253 and blue 1 in
    // every row, green rising evenly from 2 to 248.
    static QImage backgroundGradient();

    static QImage openFolder(int width, int height);   // BTNOPEN 20 × 17, Image4 12 × 12
    static QImage smilingFace(int size);                // BTNVELTO, Image1
    static QImage door(int width, int height, bool arrow); // BTNEXIT 16 × 15, Image3
    static QImage questionMark();                       // Image5
    static QImage arrangement(int which);               // t0 .. T4
    static QImage scissors();                           // Image7
    static QImage copyPages(int width, int height);     // Image6 12 × 12, CopyBtn glyph
    static QImage paste();                              // Image8
    static QImage diskette();                           // Image9
    static QImage letterA();                            // Image10
    static QImage colourGrid();                         // Image11
    static QImage badge();                              // the about box's 114 × 41 badge
};
