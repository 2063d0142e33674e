#pragma once

#include <QList>

// Stretches of a TListBox's rows to be marked, such as the places where a
// searched text was found. The list box asks for the marks of each row it
// draws, and only of those, and its delegate (ListBoxDelegate) draws them
// with the row's text: the marked characters stand out on a bright ground,
// the current one on a stronger one, on any row, selected or not.
class ListBoxMarks
{
public:
    struct Mark
    {
        // Characters of the item's text as shown, counted from its start.
        int start = 0;
        int length = 0;
        bool current = false;
    };

    virtual ~ListBoxMarks();

    // The row's marks, in the order of their characters.
    virtual QList<Mark> marks(int row) const = 0;
};
