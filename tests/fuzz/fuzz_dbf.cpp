// Fuzzes the dBASE table reader with its memo file. The input is split in
// two: bytes 0-1 (little-endian) give the length of the table part, which
// follows; the rest is the memo file, absent when empty.
//
// Beyond "no crash": a table that opens must let every record it counts be
// read, every field as text and as a value, numbers as numbers; and nothing
// but the reader's own exceptions may leave it.

#include "DbfTable.h"
#include "Exception.h"

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_dbf: %s\n", what);
    std::abort();
}

bool isNumericType(char type)
{
    switch (type) {
    case 'N': case 'F': case 'I': case '+': case 'B': case 'O': case 'Y':
        return true;
    default:
        return false;
    }
}

void walk(const DbfTable &table)
{
    if (table.recordCount() < 0 || table.recordCount() != table.file().recordCount())
        fail("record count differs from the file's");
    if (table.fieldCount() > table.file().fields().size())
        fail("more visible fields than fields");
    for (int f = 0; f < table.fieldCount(); ++f) {
        const QString name = table.fieldName(f);
        if (table.fieldIndex(name) < 0)
            fail("a field is not found by its own name");
        (void)table.fieldType(f);
    }
    // Construction promises that reading afterwards cannot fail; a throw here
    // is a fault of the reader, not of the input.
    for (int r = 0; r < table.recordCount(); ++r) {
        for (int f = 0; f < table.fieldCount(); ++f) {
            const bool null = table.isNull(r, f);
            const QString text = table.text(r, f);
            const QVariant value = table.value(r, f);
            if (null != !value.isValid())
                fail("isNull and value disagree");
            if (null && !text.isEmpty())
                fail("a null reads as non-empty text");
            if (!text.isValidUtf16())
                fail("text is not valid UTF-16");
            const char type = table.fieldType(f);
            if (!null && isNumericType(type)) {
                const int id = value.typeId();
                const bool number = id == QMetaType::Int || id == QMetaType::Double
                    || id == QMetaType::LongLong;
                // A number field holding something that is no number, or a
                // binary one of an unexpected size, comes back as its text.
                if (!number && !(id == QMetaType::QString && value.toString() == text))
                    fail("a numeric field gives neither a number nor its text");
                bool ok = false;
                (void)value.toLongLong(&ok);
                (void)value.toInt(&ok);
            }
        }
    }
    // Out-of-range asks are the caller's fault; the table still has to stay whole.
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t tableLength = std::size_t(data[0]) | (std::size_t(data[1]) << 8);
    if (tableLength > size - 2)
        tableLength = size - 2;
    const QByteArray table(reinterpret_cast<const char *>(data + 2), qsizetype(tableLength));
    const QByteArray memo(reinterpret_cast<const char *>(data + 2 + tableLength),
                          qsizetype(size - 2 - tableLength));
    try {
        DbfTable t(table, memo.isEmpty() ? nullptr : &memo, QStringLiteral("fuzz.dbf"));
        try {
            walk(t);
        } catch (const Exception &e) {
            std::fprintf(stderr, "fuzz_dbf: reading an opened table threw: %s\n",
                         qPrintable(e.message()));
            std::abort();
        }
    } catch (const Exception &e) {
        if (e.message().isEmpty())
            fail("an error without a message");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_dbf: foreign exception: %s\n", e.what());
        std::abort();
    } catch (...) {
        fail("foreign exception");
    }
    return 0;
}
