// Fuzzes the Rich Text reader. The input is the Rich Text file.
//
// Checks: no crash; the document's plain text is valid UTF-16; reading the
// same bytes again, into a fresh document and into the used one, gives the
// same plain text.

#include "TRtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
QGuiApplication *app = nullptr;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_rtf: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // QTextDocument measures text with fonts, which need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        QTextDocument first;
        TRtfReader::read(rtf, &first);
        const QString text = first.toPlainText();
        if (!text.isValidUtf16())
            fail("plain text is not valid UTF-16");

        QTextDocument second;
        TRtfReader::read(rtf, &second);
        if (second.toPlainText() != text)
            fail("a second reading gives other text");

        // The help pop-up reads into the document it already shows.
        TRtfReader::read(rtf, &first);
        if (first.toPlainText() != text)
            fail("reading into a used document gives other text");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_rtf: exception: %s\n", e.what());
        std::abort();
    } catch (...) {
        fail("exception");
    }
    return 0;
}
