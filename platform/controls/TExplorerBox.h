#pragma once

#include "TNotifyEvent.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QListView>

class ExplorerBoxModel;
class ExplorerBoxDelegate;
class QItemSelection;

// A file list box: the files of one folder whose extension matches a filter,
// sorted by name without regard to letter case and laid out in columns that
// fill from top to bottom, then left to right, scrolling sideways. Each item
// shows the file's icon and its name (without the extension unless
// ShowFileExt); the items themselves are the full file names.
//
// Listed: regular files that are not hidden and whose extension, from the last
// dot on and the dot included, occurs in the Filter's text with the same
// letter case; with "*.dbf", "a.dbf" and "a.db" are listed, "a.DBF" and "a"
// are not.
//
// FileName: the full path of the last file the user selected (by mouse or
// keyboard), whatever its permissions: the program only reads the files it
// lists, and one it cannot read is reported when it is opened. Empty until the
// first selection.
//
// OnDblClick: raised by a double-click on an item and by Enter while the list
// has the focus and an item is selected, after FileName is up to date.
class TExplorerBox : public QListView
{
    Q_OBJECT
public:
    explicit TExplorerBox(QWidget *parent = nullptr);
    ~TExplorerBox() override;

    // The folder listed, a full path ending with "/" (added when missing).
    // Setting it lists the folder's files again at once.
    QString Directory() const { return m_directory; }
    void setDirectory(const QString &directory);

    // Setting the filter lists the folder again.
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter);

    bool ShowFileExt() const;
    void setShowFileExt(bool show);

    int Columns() const { return m_columns; }
    void setColumns(int columns);
    int ItemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);

    QColor Color() const { return m_color; }
    void setColor(const QColor &color);

    QString FileName() const { return m_fileName; }

    int Count() const;
    // The full file name of item i (no folder).
    QString Item(int i) const;

    TNotifyEvent OnDblClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fill();
    void updateItemSize();
    void itemSelected(const QItemSelection &selected);
    QIcon iconFor(const QString &path);
    static QIcon ownFileIcon();

    ExplorerBoxModel *m_model;
    ExplorerBoxDelegate *m_delegate;
    QString m_directory;
    QString m_filter;
    QString m_fileName;
    int m_columns = 2;
    int m_itemHeight = 16;
    QColor m_color;
    // Icons by extension: files of one kind share their picture.
    QHash<QString, QIcon> m_icons;
};
