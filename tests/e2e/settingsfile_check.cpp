// The first showing of the program's windows on a real X server with a window
// manager, with a settings file the panels cannot use: the four floating
// panels come up at their places all the same, and one message box, shown
// only once the arrangement is complete, names the file and says what went
// wrong. A later arrangement shows no second box.
#include "PanelArrangement.h"
#include "ProgramWindows.h"
#include "TMenuItem.h"
#include "TRegistry.h"
#include "TScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class SettingsFileCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { cleanup(); }
    void cleanup();
    void panelsArrangedAndReportedOnce_data();
    void panelsArrangedAndReportedOnce();
};

void SettingsFileCheck::cleanup()
{
    const QString file = TRegistry::defaultFileName();
    QFile::remove(file);
    QDir(file).removeRecursively();
    const QFileInfo info(file);
    for (const QString &aside : info.dir().entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(info.dir().filePath(aside));
}

void SettingsFileCheck::panelsArrangedAndReportedOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");
    // An empty content stands for a folder in the file's place.
    QTest::newRow("folder in its place") << QByteArray() << QStringLiteral("al suo posto c'è una cartella");
    QTest::newRow("NUL bytes") << QByteArray(300, '\0') << QStringLiteral("danneggiato");
    QTest::newRow("far too large") << QByteArray(TRegistry::MaxFileSize * 4, 'x') << QStringLiteral("troppo grande");
}

void SettingsFileCheck::panelsArrangedAndReportedOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    const QString file = TRegistry::defaultFileName();
    QVERIFY(QDir().mkpath(content.isEmpty() ? file : QFileInfo(file).path()));
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    ProgramWindows windows;
    TForm1 *f = windows.main;
    const QList<TVeltoPanel *> panels{f->PNL_CODICE, f->PNL_UNIT, f->PNL_DETTAGLI, f->PNL_MANUALE};

    // Each message box that comes up: its text, and how many panels floated
    // on the screen when it came. The box is then answered as a user would.
    QStringList reports;
    QList<int> floatingAtReport;
    QTimer watcher;
    watcher.setInterval(50);
    connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || box->objectName() != QLatin1String("ErrorReport"))
                continue;
            reports << box->text();
            int floating = 0;
            for (TVeltoPanel *p : panels)
                floating += p->FFloatForm && p->FFloatForm->isVisible() ? 1 : 0;
            floatingAtReport << floating;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    watcher.start();

    f->show();
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 20000);
    QCOMPARE(floatingAtReport.constFirst(), 4);
    QVERIFY2(reports.constFirst().contains(QDir::toNativeSeparators(file)), qPrintable(reports.constFirst()));
    QVERIFY2(reports.constFirst().contains(said), qPrintable(reports.constFirst()));

    const PanelArrangement::Plan plan = PanelArrangement::plan(0, Screen().Width(), Screen().Height(), 52);
    for (const auto &place : plan.panels) {
        TForm *floating = panels[place.panel]->FFloatForm;
        QVERIFY2(floating, qPrintable(panels[place.panel]->objectName()));
        QVERIFY(QTest::qWaitForWindowExposed(floating));
        QTRY_COMPARE(floating->frameGeometry(), place.bounds);
    }

    f->N21->trigger();
    for (TVeltoPanel *p : panels)
        QVERIFY(p->FFloatForm && p->FFloatForm->isVisible());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(reports.size(), 1);
}

QTEST_MAIN(SettingsFileCheck)
#include "settingsfile_check.moc"
