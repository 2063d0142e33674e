// Fuzzes the Unit file reader and the unit listing built from it. The input
// is the Unit file.
//
// Checks: the line splitter gives the same lines whether the text comes whole
// or in pieces, and the lines a plain reading of the rules gives; the listing
// numbers its items without a gap and ends with the four prefix-only items;
// saving the listing and loading the saved file gives back each line cut to
// 256 bytes.

#include "EInOutError.h"
#include "Exception.h"
#include "TListBox.h"
#include "UnitFileReader.h"
#include "UnitListing.h"
#include "UnitLinesCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_unitfile: %s\n", what);
    std::abort();
}

namespace {
QApplication *app = nullptr;
QTemporaryDir *dir = nullptr;
TListBox *list = nullptr;

void writeFile(const QString &name, QByteArrayView bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        fail("cannot write the temporary file");
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the saved file");
    return file.readAll();
}

// Items of a loaded listing: numbered from 0 without a gap, the file's lines
// then four items with the prefix alone.
void checkListing(const QByteArrayList &lines)
{
    if (list->Count() != lines.size() + 4)
        fail("listing item count is not lines + 4");
    for (int i = 0; i < list->Count(); ++i) {
        const QByteArray item = list->ItemBytes(i);
        const QByteArray prefix = FormatLineNumberBytes(i);
        if (prefix.toStdString() != FormatLineNumber(i).toStdString())
            fail("FormatLineNumber and FormatLineNumberBytes differ");
        if (!item.startsWith(prefix))
            fail("item does not start with its line number");
        const QByteArray rest = item.mid(prefix.size());
        if (i < lines.size() ? rest != lines.at(i) : !rest.isEmpty())
            fail("item text differs from its line");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    // Saving syncs the file to disk; a folder in memory keeps that cheap.
    const QString shm = QStringLiteral("/dev/shm");
    dir = QFileInfo(shm).isWritable() ? new QTemporaryDir(shm + QStringLiteral("/fuzz_unitfile-XXXXXX"))
                                      : new QTemporaryDir();
    if (!dir->isValid())
        fail("no temporary folder");
    // libFuzzer ends a run with exit(): take the temporary folder away then.
    std::atexit([] { delete dir; });
    list = new TListBox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArrayList lines = referenceLines(text);
    if (splitInPieces(text, std::uint32_t(size)) != lines)
        fail("lines read in pieces differ from the rules");
    if (splitInPieces(text, std::uint32_t(size) ^ 0x5a5a5a5au) != lines)
        fail("lines read in other pieces differ from the rules");

    const QString unitName = dir->filePath(QStringLiteral("Unit.pas"));
    const QString savedName = dir->filePath(QStringLiteral("Saved.pas"));
    writeFile(unitName, text);
    try {
        UnitListing::load(list, unitName);
        checkListing(lines);

        UnitListing::save(list, savedName);
        const QByteArray saved = readFile(savedName);
        QByteArrayList savedLines;
        for (int i = 0; i < list->Count(); ++i)
            savedLines.append(list->ItemBytes(i).mid(UnitListing::PrefixLength, UnitListing::MaxSavedLength));
        QByteArray expected;
        for (const QByteArray &line : savedLines)
            expected += line + "\r\n";
        if (saved != expected)
            fail("saved file is not the items cut to 256 bytes, each ended by CR LF");

        UnitListing::load(list, savedName);
        checkListing(savedLines);
        for (int i = 0; i < list->Count(); ++i)
            if (list->ItemBytes(i).size() - FormatLineNumberBytes(i).size() > UnitListing::MaxSavedLength)
                fail("a re-read line is longer than 256 bytes");
    } catch (const Exception &e) {
        std::fprintf(stderr, "fuzz_unitfile: a plain file failed: %s\n", qPrintable(e.message()));
        std::abort();
    }
    // The list box posts events as it changes (layout, scroll bars); the
    // program's event loop delivers them, so deliver them here too rather
    // than let them pile up over millions of inputs.
    QCoreApplication::sendPostedEvents();
    return 0;
}
