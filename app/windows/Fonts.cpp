#include "Fonts.h"

#include <QStringList>

namespace {
// The installed families that stand for a designed one, same metrics first,
// then the designed name itself. A font names them all, in that order: the
// font matching takes the first it finds installed, and only if none is
// there goes on to search every installed font for the designed name. The
// font database is not asked anything here; a font is matched when it is
// first drawn or measured.
QStringList standIns(const char *designed)
{
    const QString name = QString::fromLatin1(designed);
    if (name == QLatin1String("MS Sans Serif"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), name};
    return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), name};
}

QFont make(const char *designed, int pixelHeight)
{
    static bool substituted = false;
    if (!substituted) {
        // A font named by its designed name elsewhere (the help text's font
        // table, say) is shown with the same stand-ins.
        substituted = true;
        for (const char *name : {"MS Sans Serif", "Times New Roman"}) {
            QStringList list = standIns(name);
            list.removeLast();
            QFont::insertSubstitutions(QString::fromLatin1(name), list);
        }
    }
    QFont f;
    f.setFamilies(standIns(designed));
    f.setPixelSize(qMax(1, qAbs(pixelHeight)));
    return f;
}
} // namespace

QFont Fonts::msSansSerif(int pixelHeight)
{
    return make("MS Sans Serif", pixelHeight);
}

QFont Fonts::timesNewRoman(int pixelHeight)
{
    return make("Times New Roman", pixelHeight);
}
