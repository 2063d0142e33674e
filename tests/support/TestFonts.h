#pragma once

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

#include <stdexcept>

// The font the pixel tests draw in: DejaVu Serif, shipped with the tests
// (tests/data/fonts, with its licence) in its four styles, so that a glyph's
// width and height are the same on every machine, whatever fonts it has
// installed. Its bold is wider than its regular, which shows any drawing that
// measures a bold run with the plain font.
namespace TestFonts {

inline const QStringList &styleFiles()
{
    static const QStringList files{QStringLiteral("DejaVuSerif.ttf"), QStringLiteral("DejaVuSerif-Bold.ttf"),
                                   QStringLiteral("DejaVuSerif-Italic.ttf"),
                                   QStringLiteral("DejaVuSerif-BoldItalic.ttf")};
    return files;
}

inline QString path(const QString &file)
{
    return QStringLiteral(PV_TEST_DATA "/fonts/") + file;
}

// The family of the shipped font, registered with the application on the
// first call (a QGuiApplication must exist).
inline QString family()
{
    static const QString name = [] {
        QString found;
        for (const QString &file : styleFiles()) {
            const int id = QFontDatabase::addApplicationFont(path(file));
            if (id < 0)
                throw std::runtime_error("cannot load the test font " + path(file).toStdString());
            found = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return found;
    }();
    return name;
}

// The shipped font at pixelSize, in the style asked for.
inline QFont font(int pixelSize, bool bold = false, bool italic = false)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    // Never a system font in its place for a character the font lacks.
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
    return f;
}

// Whether f is drawn from the shipped file of its style, not from a font of
// the same name installed on the machine: the font's header table, which
// holds its version, its dates and the whole file's checksum, is the shipped
// file's.
inline bool isShipped(const QFont &f)
{
    const QByteArray used = QRawFont::fromFont(f).fontTable("head");
    if (used.isEmpty())
        return false;
    const int style = (f.bold() ? 1 : 0) + (f.italic() ? 2 : 0);
    QFile file(path(styleFiles().at(style)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray shipped = QRawFont(file.readAll(), f.pixelSize()).fontTable("head");
    return !shipped.isEmpty() && used == shipped;
}

} // namespace TestFonts
