#pragma once

#include <QList>
#include <QTextLayout>

class QColor;
class QString;

// Lets a program give parts of a TListBox's rows a look of their own (colour,
// weight, slant) without the list knowing what its items mean. The list asks
// while it draws a row that is not selected; a selected row keeps the plain
// look of a selection, so that it reads the same whatever the row holds. Only
// the rows on screen are asked for, each time they are drawn.
class ListBoxRowFormats
{
public:
    virtual ~ListBoxRowFormats();

    // The formats of row's text as drawn: shown is the start of the item that
    // the row can show, decoded, with control characters as their pictures
    // (ListBoxModel::withControlPictures); the ranges index shown. background
    // is the colour the row is drawn on. No ranges: the row is drawn plain.
    virtual QList<QTextLayout::FormatRange> rowFormats(int row, const QString &shown, const QColor &background) = 0;
};
