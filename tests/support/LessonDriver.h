#pragma once

#include "LessonOpener.h"
#include "TExplorerBox.h"
#include "TListBox.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QList>
#include <QTest>

// A lesson reached as the program reaches it, for tests of the main window:
// opened through the program's opener (the table's requirements, the counter,
// the name, the notes, the Unit file, the remembered step), or chosen in the
// open-lesson pop-up's list; and the listing's selected lines, as a step
// shows them.
class LessonDriver
{
public:
    // Opens the lesson at path as the open-lesson pop-up does. An error is
    // thrown to the test, not reported in a message box.
    static void open(const QString &path) { LessonOpener::openPath(path); }

    // Chooses name (the table's file name) in the pop-up's list showing
    // folder, and presses Enter on it. Returns false, with the test's failure
    // recorded, when the list does not offer it.
    static bool chooseInPopup(TExplorerBox *list, const QString &folder, const QString &name)
    {
        list->setDirectory(folder);
        const QString base = name.left(name.lastIndexOf(QLatin1Char('.')));
        QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(Qt::DisplayRole).toString() == base) {
                list->setCurrentIndex(index);
                break;
            }
        }
        if (!QTest::qCompare(list->FileName(), QDir(folder).filePath(name), "list->FileName()", "folder/name",
                             __FILE__, __LINE__))
            return false;
        QTest::keyClick(list, Qt::Key_Return);
        return true;
    }

    // The rows of the listing that are selected, in order.
    static QList<int> selectedLines(const TListBox *listing)
    {
        QList<int> lines;
        for (int i = 0; i < listing->Count(); ++i)
            if (listing->Selected(i))
                lines << i;
        return lines;
    }
};
