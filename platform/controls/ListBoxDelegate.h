#pragma once

#include <QAbstractItemDelegate>

class ListBoxMarks;
class ListBoxRowFormats;

// Draws the rows of a TListBox the plain way a list box does: the text on one
// line from the row's left edge, the selection as a filled bar, the focused
// row with a dotted frame. Kept lean, since a full screen of rows is redrawn
// on every step of a lesson. Draws option.text when the option has a display
// text, else the item's text. With row formats set, an unselected row's text
// is drawn in the formats they give for it.
//
// With marks set, the marked characters of a row are drawn black on a bright
// ground over the whole row's height. They are laid out with the row, in its
// formats (a bold or slanted run keeps its weight and slant), so a mark covers
// exactly its characters and they stay where the unmarked row has them.
class ListBoxDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit ListBoxDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the looks of parts of rows come from; none by default. Not owned.
    void setRowFormats(ListBoxRowFormats *formats) { m_rowFormats = formats; }
    ListBoxRowFormats *rowFormats() const { return m_rowFormats; }
    // What to mark on the rows drawn; none by default. Not owned.
    void setMarks(const ListBoxMarks *marks) { m_marks = marks; }
    const ListBoxMarks *marks() const { return m_marks; }

    // Gap between the row's left edge and its text.
    static constexpr int TextIndent = 2;

    // The grounds of a mark and of the current one.
    static QColor markColour();
    static QColor currentMarkColour();

private:
    ListBoxRowFormats *m_rowFormats = nullptr;
    const ListBoxMarks *m_marks = nullptr;
};
