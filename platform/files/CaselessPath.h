#pragma once

#include <QString>

// Lessons, their Unit files and the help file come from systems where file
// names ignore letter case: "LEZ1.Pas" may stand on the disk as "lez1.PAS".
class CaselessPath
{
public:
    // The path itself when something of that name exists; otherwise a file in
    // the same folder whose name differs only in letter case (the first in
    // name order); otherwise the path unchanged.
    static QString resolve(const QString &path);
};
