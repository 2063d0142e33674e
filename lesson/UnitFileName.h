#pragma once

#include <QString>

// The name of the Unit file that goes with a lesson table: the table's path
// with its last three characters (the extension "dbf") replaced by "Pas", so
// C:/Lezioni/LEZ1.dbf goes with C:/Lezioni/LEZ1.Pas. A path of fewer than
// three characters loses all of them. The letter case of the result is the
// one asked for; the file on the disk may be found whatever its case.
class UnitFileName
{
public:
    static QString of(const QString &lessonPath);
};
