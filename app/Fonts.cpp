#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {
// The installed family that stands for a designed one: the first of its
// stand-ins (same metrics first) that the font database holds. Naming it
// directly spares the font matching its search of every installed font for
// a family that is not there, which grows with the fonts a desktop carries.
// Asked once per family; the answer stays for the program's life.
QString installedFamily(const QString &designed, const QStringList &standIns)
{
    static QHash<QString, QString> resolved;
    const auto known = resolved.constFind(designed);
    if (known != resolved.cend())
        return *known;
    // A font named by its designed name elsewhere (the help text's font
    // table, say) is shown with the same stand-ins.
    QFont::insertSubstitutions(designed, standIns);
    QString family = designed;
    for (const QString &candidate : standIns) {
        if (QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    }
    resolved.insert(designed, family);
    return family;
}

QFont make(const QString &family, int pixelHeight)
{
    QFont f(family);
    f.setPixelSize(qMax(1, qAbs(pixelHeight)));
    return f;
}
} // namespace

QString Fonts::msSansSerifFamily()
{
    return installedFamily(QStringLiteral("MS Sans Serif"),
                           {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QString Fonts::timesNewRomanFamily()
{
    return installedFamily(QStringLiteral("Times New Roman"),
                           {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

QFont Fonts::msSansSerif(int pixelHeight)
{
    return make(msSansSerifFamily(), pixelHeight);
}

QFont Fonts::timesNewRoman(int pixelHeight)
{
    return make(timesNewRomanFamily(), pixelHeight);
}
