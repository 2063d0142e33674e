/*
 * Runs a file list box against real files in a temporary folder. Before each test init() makes a
 * new folder and a box filtered to *.dbf; the test then creates files with touch(), calls
 * setDirectory() to list them, and reads the result through items(), the model or a grabbed image.
 * Files have to exist before setDirectory(), since the box reads the folder only then. Tests that
 * send mouse or key events first call showBox(), and aim their clicks with itemCenter().
 */
#include "ExplorerBoxDelegate.h"
#include "ExplorerBoxModel.h"
#include "TExplorerBox.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

class TestExplorerBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listing_data();
    void listing();
    void directoryGetsClosingSlashAndRefills();
    void namesShownWithoutExtension_data();
    void namesShownWithoutExtension();
    void columnsFillTopToBottom();
    void drawsIconThenName();
    void fileNameFollowsSelection_data();
    void fileNameFollowsSelection();
    void fileNameWhateverThePermissions_data();
    void fileNameWhateverThePermissions();
    void dblClickAndEnter_data();
    void dblClickAndEnter();

private:
    void touch(const QString &name) const;
    QStringList items() const;
    void showBox();
    // In viewport coordinates, so clicks at this point have to be sent to the viewport and not to
    // the box.
    QPoint itemCenter(int row) const;

    // Both live from init() to cleanup(), one pair for each data row.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TExplorerBox> m_box;
};

void TestExplorerBox::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here keeps the test function from running, so no test works in an invalid folder.
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<TExplorerBox>();
    // Without a frame the viewport is not narrowed by a border, and positions start at the
    // widget's own corner.
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->resize(377, 74);
    m_box->setFilter(QStringLiteral("*.dbf"));
}

void TestExplorerBox::cleanup()
{
    // The box goes before the folder it lists is deleted.
    m_box.reset();
    m_dir.reset();
}

void TestExplorerBox::touch(const QString &name) const
{
    QFile file(m_dir->filePath(name));
    // A failed QVERIFY would only leave this helper and let the test go on without its file;
    // qFatal ends the run.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(file.fileName()));
}

QStringList TestExplorerBox::items() const
{
    QStringList names;
    for (int i = 0; i < m_box->Count(); ++i)
        names << m_box->Item(i);
    return names;
}

void TestExplorerBox::showBox()
{
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_box->setFocus();
}

QPoint TestExplorerBox::itemCenter(int row) const
{
    return m_box->visualRect(m_box->model()->index(row, 0)).center();
}

void TestExplorerBox::listing_data()
{
    // Matching heeds case but sorting does not: LEZ2.DBF is missing under *.dbf, while lez3.dbf
    // stands between LEZ1.dbf and LEZ4.dbf. The pattern *.dbf also brings in LEZ1.db.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    // The folder for every row: see listing().
    QTest::newRow("lesson filter") << QStringLiteral("*.dbf")
                                   << QStringList{"a.b.dbf", "LEZ1.db", "LEZ1.dbf", "lez3.dbf", "LEZ4.dbf"};
    QTest::newRow("another extension") << QStringLiteral("*.txt") << QStringList{"notes.txt"};
    QTest::newRow("two patterns") << QStringLiteral("*.dbf;*.txt")
                                  << QStringList{"a.b.dbf", "LEZ1.db", "LEZ1.dbf", "lez3.dbf", "LEZ4.dbf", "notes.txt"};
    QTest::newRow("upper-case filter") << QStringLiteral("*.DBF") << QStringList{"LEZ2.DBF"};
    // An empty filter lists nothing rather than everything.
    QTest::newRow("empty filter") << QString() << QStringList{};
}

void TestExplorerBox::listing()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    // Some names are there to be left out: LEZ1 has no extension and .hidden.dbf begins with a
    // dot.
    for (const char *name : {"LEZ1.dbf", "LEZ1.db", "LEZ2.DBF", "LEZ1", ".hidden.dbf", "notes.txt", "a.b.dbf",
                             "lez3.dbf", "LEZ4.dbf"})
        touch(QString::fromLatin1(name));
    // The folder and the named pipe both match *.dbf by name, so they stay out only if the box
    // looks at the kind of entry and takes regular files alone.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("x.dbf")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("pipe.dbf"))).constData(), 0644), 0);

    // Set before the folder, so that the listing made by setDirectory() already uses this row's
    // filter.
    m_box->setFilter(filter);
    m_box->setDirectory(m_dir->path());
    QCOMPARE(items(), listed);
}

void TestExplorerBox::directoryGetsClosingSlashAndRefills()
{
    touch(QStringLiteral("LEZ1.dbf"));
    m_box->setDirectory(m_dir->path());
    // With the closing slash, Directory() and an item's name join directly into a path, as the
    // FileName tests do.
    QCOMPARE(m_box->Directory(), m_dir->path() + QLatin1Char('/'));
    QCOMPARE(items(), QStringList{"LEZ1.dbf"});

    // A file added later shows only when the folder is set again.
    touch(QStringLiteral("LEZ0.dbf"));
    QCOMPARE(items(), QStringList{"LEZ1.dbf"});
    // The same folder spelled with its slash: it must be read again although Directory() does not
    // change, and no second slash may be added.
    m_box->setDirectory(m_dir->path() + QLatin1Char('/'));
    QCOMPARE(m_box->Directory(), m_dir->path() + QLatin1Char('/'));
    QCOMPARE(items(), (QStringList{"LEZ0.dbf", "LEZ1.dbf"}));

    // A folder that does not exist empties the list; the two earlier items must not linger.
    m_box->setDirectory(m_dir->filePath(QStringLiteral("missing")));
    QCOMPARE(m_box->Count(), 0);
}

void TestExplorerBox::namesShownWithoutExtension_data()
{
    QTest::addColumn<bool>("showExt");
    QTest::addColumn<QStringList>("shown");
    // Only the last extension goes, so a.b.dbf shows as a.b. LEZ1.db and LEZ1.dbf then look alike,
    // which is why a shown text cannot tell which file is meant.
    QTest::newRow("extension hidden") << false << QStringList{"a.b", "LEZ1", "LEZ1"};
    QTest::newRow("extension shown") << true << QStringList{"a.b.dbf", "LEZ1.db", "LEZ1.dbf"};
}

void TestExplorerBox::namesShownWithoutExtension()
{
    QFETCH(bool, showExt);
    QFETCH(QStringList, shown);
    for (const char *name : {"LEZ1.dbf", "LEZ1.db", "a.b.dbf"})
        touch(QString::fromLatin1(name));
    m_box->setShowFileExt(showExt);
    m_box->setDirectory(m_dir->path());

    QStringList texts;
    for (int i = 0; i < m_box->Count(); ++i) {
        const QModelIndex index = m_box->model()->index(i, 0);
        texts << index.data(Qt::DisplayRole).toString();
        // The role gives the full name whether or not the extension is shown.
        QCOMPARE(index.data(ExplorerBoxModel::FileNameRole).toString(), m_box->Item(i));
        QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    QCOMPARE(texts, shown);
}

void TestExplorerBox::columnsFillTopToBottom()
{
    for (int i = 0; i < 10; ++i)
        touch(QStringLiteral("L%1.dbf").arg(i));
    m_box->setDirectory(m_dir->path());
    showBox();

    // Whole rows of 16 pixels that fit in the viewport. It is measured after showing, because a
    // horizontal scroll bar takes some of the height, and checked before it is used as a divisor.
    const int rowsPerColumn = m_box->viewport()->height() / 16;
    QVERIFY(rowsPerColumn >= 1);
    const int columnWidth = m_box->viewport()->width() / 2;
    for (int i = 0; i < 10; ++i) {
        const QRect rect = m_box->visualRect(m_box->model()->index(i, 0));
        // visualRect() moves with scrolling; adding the scroll value gives the place in the
        // unscrolled list.
        const QPoint topLeft = rect.topLeft() + QPoint(m_box->horizontalScrollBar()->value(), 0);
        // With three rows to a column, item 7 falls in column 7 / 3 = 2 at row 7 % 3 = 1, so its
        // corner is (2 * columnWidth, 16).
        QCOMPARE(topLeft, QPoint((i / rowsPerColumn) * columnWidth, (i % rowsPerColumn) * 16));
        QCOMPARE(rect.height(), 16);
    }
    // Ten items do not fit in two columns of this height: the list scrolls
    // sideways.
    QVERIFY(m_box->horizontalScrollBar()->maximum() > 0);
}

void TestExplorerBox::drawsIconThenName()
{
    touch(QStringLiteral("WWWW.dbf"));
    m_box->setDirectory(m_dir->path());
    // On a plain red ground every pixel of another colour counts as drawn. Black text makes sure
    // the name differs from it.
    m_box->setColor(QColor(255, 0, 0));
    QPalette p = m_box->palette();
    p.setColor(QPalette::Text, Qt::black);
    m_box->setPalette(p);
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));

    const QImage shot = m_box->viewport()->grab().toImage();
    const QColor red(255, 0, 0);
    // Rows 1 to 14: the focused row's dotted frame takes the first and last.
    const auto drawnIn = [&](int left, int right, int top = 1, int bottom = 15) {
        for (int x = left; x < right; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (QColor(shot.pixel(x, y)) != red)
                    return true;
            }
        }
        return false;
    };
    // The three strips checked below are 0 to IconSize, IconSize to TextLeft, and the 20 pixels
    // from TextLeft on.
    const int icon = ExplorerBoxDelegate::IconSize, text = ExplorerBoxDelegate::TextLeft;
    QVERIFY(drawnIn(0, icon));             // the icon
    QVERIFY(!drawnIn(icon, text));         // the gap between icon and name
    QVERIFY(drawnIn(text, text + 20));     // the name
    QVERIFY(!drawnIn(0, shot.width(), 16, shot.height())); // nothing below the one row
}

void TestExplorerBox::fileNameFollowsSelection_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("keyboard") << false;
    QTest::newRow("mouse") << true;
}

void TestExplorerBox::fileNameFollowsSelection()
{
    QFETCH(bool, byMouse);
    for (const char *name : {"LEZ1.dbf", "LEZ2.dbf", "LEZ3.dbf"})
        touch(QString::fromLatin1(name));
    m_box->setDirectory(m_dir->path());
    showBox();
    // Neither listing the folder nor giving the box focus selects a file.
    QCOMPARE(m_box->FileName(), QString());

    const QString dir = m_box->Directory();
    if (byMouse) {
        QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, itemCenter(1));
        QCOMPARE(m_box->FileName(), dir + QStringLiteral("LEZ2.dbf"));
        QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, itemCenter(0));
        QCOMPARE(m_box->FileName(), dir + QStringLiteral("LEZ1.dbf"));
    } else {
        QTest::keyClick(m_box.get(), Qt::Key_Down);
        // Which row the first Down reaches is read from the box and not assumed; the second must
        // then move exactly one further.
        const int first = m_box->currentIndex().row();
        QCOMPARE(m_box->FileName(), dir + m_box->Item(first));
        QTest::keyClick(m_box.get(), Qt::Key_Down);
        QCOMPARE(m_box->FileName(), dir + m_box->Item(first + 1));
        QTest::keyClick(m_box.get(), Qt::Key_End);
        QCOMPARE(m_box->FileName(), dir + QStringLiteral("LEZ3.dbf"));
    }

    // Listing the folder again keeps FileName.
    const QString kept = m_box->FileName();
    m_box->setDirectory(m_dir->path());
    QCOMPARE(m_box->FileName(), kept);
}

// The program only reads the files it lists: one it may not write, or even
// read, becomes FileName all the same, so opening it is either done or
// reported, never silently turned into opening the one selected before.
void TestExplorerBox::fileNameWhateverThePermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("read-only") << 0444;
    QTest::newRow("owner may read only") << 0400;
    QTest::newRow("no permission at all") << 0000;
}

void TestExplorerBox::fileNameWhateverThePermissions()
{
    QFETCH(int, mode);
    for (const char *name : {"LEZ1.dbf", "LEZ2.dbf"})
        touch(QString::fromLatin1(name));
    const QString locked = m_dir->filePath(QStringLiteral("LEZ2.dbf"));
    // Done before the folder is listed, so the box meets the file with its final mode. Deleting it
    // later needs rights on the folder, not on the file, so mode 0000 does not hinder the
    // clean-up.
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), mode_t(mode)), 0);
    m_box->setDirectory(m_dir->path());
    showBox();
    QCOMPARE(items(), (QStringList{"LEZ1.dbf", "LEZ2.dbf"}));

    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, itemCenter(1));
    QCOMPARE(m_box->currentIndex().row(), 1);
    QCOMPARE(m_box->FileName(), m_box->Directory() + QStringLiteral("LEZ2.dbf"));

    // Leaves the locked file first, so that Down has to make it FileName again; the mouse and the
    // keyboard are both covered this way.
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, itemCenter(0));
    QCOMPARE(m_box->FileName(), m_box->Directory() + QStringLiteral("LEZ1.dbf"));
    QTest::keyClick(m_box.get(), Qt::Key_Down);
    QCOMPARE(m_box->currentIndex().row(), 1);
    QCOMPARE(m_box->FileName(), m_box->Directory() + QStringLiteral("LEZ2.dbf"));
}

void TestExplorerBox::dblClickAndEnter_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fileNameSeen"); // empty: the event must not fire
    QTest::newRow("double-click") << QStringLiteral("double-click") << 1 << QStringLiteral("LEZ2.dbf");
    QTest::newRow("Return") << QStringLiteral("Return") << 1 << QStringLiteral("LEZ2.dbf");
    QTest::newRow("keypad Enter") << QStringLiteral("Enter") << 0 << QStringLiteral("LEZ1.dbf");
    // Row -1 means that no item is clicked beforehand.
    QTest::newRow("Return with nothing selected") << QStringLiteral("Return") << -1 << QString();
    QTest::newRow("double-click below the items") << QStringLiteral("double-click") << -1 << QString();
}

void TestExplorerBox::dblClickAndEnter()
{
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(QString, fileNameSeen);
    for (const char *name : {"LEZ1.dbf", "LEZ2.dbf"})
        touch(QString::fromLatin1(name));
    m_box->setDirectory(m_dir->path());
    showBox();
    QStringList seen;
    // Notes FileName at the moment of the event, which proves that the selection was updated
    // before the handler ran. A failed comparison in here leaves only the lambda, but still fails
    // the test.
    m_box->OnDblClick = [&](QObject *sender) {
        QCOMPARE(sender, m_box.get());
        seen << m_box->FileName();
    };

    // The two files take y 0 to 31 in the first column, so y 60 lies below them and still inside
    // the 74-pixel box.
    const QPoint at = row >= 0 ? itemCenter(row) : QPoint(5, 60);
    if (action == QLatin1String("double-click")) {
        // What the window system delivers for a double-click: press,
        // release, double-click, release.
        QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(m_box->viewport(), Qt::LeftButton, {}, at);
    } else {
        if (row >= 0)
            QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClick(m_box.get(), action == QLatin1String("Enter") ? Qt::Key_Enter : Qt::Key_Return);
    }

    // One entry is expected at most, so an event that fires twice fails just like one that does
    // not fire.
    const QStringList expected = fileNameSeen.isEmpty() ? QStringList()
                                                        : QStringList{m_box->Directory() + fileNameSeen};
    QCOMPARE(seen, expected);
}

QTEST_MAIN(TestExplorerBox)
#include "tst_explorerbox.moc"
