// Fuzzes the Unit file line reader alone, without the listing and the files
// around it, so that it runs many more inputs than fuzz_unitfile. The input is
// the Unit file.
//
// Checks: the lines equal a plain reading of the rules whether the text comes
// whole, in one piece after another of any size, or through read() from a
// device; the UTF-8 verdict equals a strict decoder's verdict on the text up
// to a Ctrl+Z.

#include "UnitFileReader.h"
#include "UnitLinesCheck.h"

#include <QBuffer>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_unitreader: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArrayList lines = referenceLines(text);

    QByteArrayList whole;
    UnitFileReader wholeReader([&](int, QByteArrayView line) { whole.append(line.toByteArray()); });
    wholeReader.feed(text);
    wholeReader.finish();
    if (whole != lines)
        fail("lines read whole differ from the rules");

    bool utf8 = false;
    if (splitInPieces(text, std::uint32_t(size), &utf8) != lines)
        fail("lines read in pieces differ from the rules");
    if (utf8 != wholeReader.isValidUtf8())
        fail("the UTF-8 verdict depends on the pieces");

    QByteArrayList fromDevice;
    UnitFileReader deviceReader([&](int, QByteArrayView line) { fromDevice.append(line.toByteArray()); });
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    deviceReader.read(&buffer, QStringLiteral("Unit.pas"));
    if (fromDevice != lines)
        fail("lines read from a device differ from the rules");

    const qsizetype end = text.indexOf('\x1A');
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString.
    const QString decoded = strict.decode(QByteArrayView(text).first(end < 0 ? text.size() : end));
    if (strict.hasError() == wholeReader.isValidUtf8())
        fail("the UTF-8 verdict differs from a strict decoder's");
    return 0;
}
