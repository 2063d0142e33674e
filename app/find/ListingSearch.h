#pragma once

#include "FindMatches.h"

class ListBoxModel;
class TListBox;

// Looks for a text in the unit listing. Only the lines' text is searched:
// the number prefix ("{  12} ") of each line is left out, so that a digit
// typed finds it in the code and not in every line's number (the go-to-step
// list is there to reach a step by its number). Letter case is ignored.
//
// Made for listings of a hundred thousand lines and more: a line whose bytes
// are all ASCII, as nearly all lines of a Pascal unit are, is searched as
// bytes, with no decoding; only the other lines are decoded, with the
// listing's own decoding. A match is placed in the characters of the line as
// the listing shows it, prefix included, so that the row's painting can mark
// it directly.
class ListingSearch
{
public:
    static FindMatches find(const TListBox *list, const QString &needle);
    // The characters of line row's number prefix: seven up to line 9999, one
    // more per further digit.
    static int prefixLength(int row);

private:
    static FindMatches find(const ListBoxModel *model, int rows, const QString &needle);
};
