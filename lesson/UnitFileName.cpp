#include "UnitFileName.h"

QString UnitFileName::of(const QString &lessonPath)
{
    // QString::left takes a negative count as the whole string: a short path
    // is cut to nothing instead, as "its last three characters" says.
    return lessonPath.left(qMax<qsizetype>(0, lessonPath.size() - 3)) + QLatin1String("Pas");
}
