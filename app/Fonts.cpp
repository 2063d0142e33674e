/*
 * Builds fonts from a family name and a pixel height, registering the substitute families with Qt
 * before the first font is made.
 */
#include "Fonts.h"

#include <QStringList>

namespace {
void installSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               QStringList() << QStringLiteral("Liberation Serif") << QStringLiteral("DejaVu Serif"));
}

QFont make(const char *family, int pixelHeight)
{
    installSubstitutes();
    QFont f(QString::fromLatin1(family));
    // The sign is dropped, so -13 and 13 both give 13 pixels; 0 becomes 1, as Qt refuses sizes
    // below 1.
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
