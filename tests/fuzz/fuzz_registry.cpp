// Fuzzes the settings store reading an arbitrary settings file, and the
// panel's reading of its saved place from it (integers in decimal or after
// "0x" in hexadecimal). The input is the settings file.
//
// Checks: the store gives text, nothing, or an ERegistryException, never a
// crash; a file it sets aside is one it cannot use (not in the settings
// format, or too large), is kept byte for byte, and leaves the store empty;
// what the panel reads is the number the stored text holds, or the default
// when the text is no integer or cannot be read, compared with a plain
// reading of the rules written here; the panel passes on the store's message
// exactly when the store fails.

#include "ERegistryException.h"
#include "Exception.h"
#include "IniTextFormat.h"
#include "TRegistry.h"
#include "Velto_Panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {
QApplication *app = nullptr;
QTemporaryDir *dir = nullptr;

const QString kSection = QStringLiteral("PNL_FUZZ");
const char *const kNames[] = {"Height", "Width", "Left", "Top", "MoveWho"};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_registry: %s\n", what);
    std::abort();
}

// Opens the panel's protected reading of its saved state to the fuzzer.
class FuzzPanel : public TVeltoPanel
{
public:
    using TVeltoPanel::LoadState;
};
FuzzPanel *panel = nullptr;
int problems = 0;

// A stored integer: an optional sign and decimal digits within int, or "0x"
// and at most eight significant hexadecimal digits taken as 32 bits.
std::optional<int> referenceInt(const QString &text)
{
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        std::uint64_t v = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return std::nullopt;
            v = v * 16 + std::uint64_t(digit);
            if (v > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return int(std::uint32_t(v));
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int(v);
}

void writeStore(const QString &name, QByteArrayView bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        fail("cannot write the settings file");
}

QByteArray contents(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read a file set aside");
    return file.readAll();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    dir = new QTemporaryDir();
    if (!dir->isValid())
        fail("no temporary folder");
    // libFuzzer ends a run with exit(): take the temporary folder away then.
    std::atexit([] { delete dir; });
    // The panel reads the per-user store: keep it in the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->path()));
    app = new QApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ParvolinoFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("fuzz_registry"));
    QDir().mkpath(QFileInfo(TRegistry::defaultFileName()).path());
    panel = new FuzzPanel();
    panel->setObjectName(kSection);
    panel->setGeometry(11, 22, 333, 144);
    panel->OnStoreProblem = [](QObject *, const QString &) { ++problems; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString fileName = TRegistry::defaultFileName();
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    writeStore(fileName, input);
    QSettings::SettingsMap parsed;
    const bool usable = input.size() <= TRegistry::MaxFileSize && IniTextFormat::parse(input, parsed);

    // What the store holds for each value the panel reads: its text, or
    // nothing when it is missing or no text.
    std::optional<QString> stored[5];
    bool storeFailed = false;
    try {
        TRegistry reg(fileName);
        if (reg.SetAsideFileName().isEmpty() != usable)
            fail(usable ? "a usable file was set aside" : "an unusable file was kept");
        if (!usable) {
            if (contents(reg.SetAsideFileName()) != input)
                fail("the file set aside differs from the input");
            QFile::remove(reg.SetAsideFileName());
            if (reg.Notice().isEmpty())
                fail("a file was set aside without a notice");
        }
        reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
        if (!usable && reg.SectionExists(QString()))
            fail("values read from a file set aside");
        (void)reg.SectionExists(kSection);
        (void)reg.SectionExists(QString());
        for (int i = 0; i < 5; ++i) {
            const QString name = QString::fromLatin1(kNames[i]);
            if (!reg.ValueExists(kSection, name))
                continue;
            try {
                // Any sequence of 16-bit units is a stored text (as in the
                // Windows registry): an escape in the settings file can make
                // a lone surrogate, and that is read as it is.
                stored[i] = reg.ReadString(kSection, name);
            } catch (const ERegistryException &) {
                storeFailed = true;
            }
        }
    } catch (const ERegistryException &) {
        storeFailed = true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_registry: store threw: %s\n", e.what());
        std::abort();
    }

    const int defaults[5] = {panel->height(), panel->width(), panel->x(), panel->y(), 0};
    int values[5] = {};
    problems = 0;
    try {
        panel->LoadState(values[2], values[3], values[1], values[0], values[4]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_registry: panel threw: %s\n", e.what());
        std::abort();
    }
    if (problems != (storeFailed ? 1 : 0))
        fail(storeFailed ? "the panel kept quiet about a store that fails" : "the panel reported a store that reads fine");
    for (int i = 0; i < 5; ++i) {
        const int expected = stored[i] ? referenceInt(*stored[i]).value_or(defaults[i]) : defaults[i];
        if (values[i] != expected) {
            std::fprintf(stderr, "fuzz_registry: %s read as %d, expected %d from \"%s\"\n", kNames[i],
                         values[i], expected, stored[i] ? qPrintable(*stored[i]) : "<missing>");
            std::abort();
        }
    }
    return 0;
}
