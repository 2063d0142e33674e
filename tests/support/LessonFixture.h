#pragma once

#include "LessonSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A folder with lessons made for one test: tables written by the lesson
// writer and Unit files written byte for byte.
class LessonFixture
{
public:
    LessonFixture() { m_dir.setAutoRemove(true); }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &name) const { return folder() + name; }

    // A step; line and length are the texts stored (empty for a blank field).
    static LessonStep step(const QString &caption, const QString &line, const QString &length,
                           const QString &code = QStringLiteral("x := 1;"),
                           const QString &description = QString())
    {
        LessonStep s;
        s.caption = caption;
        s.line = line;
        s.length = length;
        s.code = code;
        s.description = description.isNull() ? QStringLiteral("Descrizione di ") + caption : description;
        return s;
    }

    void writeLesson(const QString &tableName, const QList<LessonStep> &steps) const
    {
        LessonSource source;
        source.setSteps(steps);
        source.writeTable(path(tableName));
    }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(name));
    }

    // A Unit file of n lines "riga i", CR LF after each.
    void writeUnit(const QString &name, int lines) const
    {
        QByteArray bytes;
        for (int i = 0; i < lines; ++i)
            bytes += "riga " + QByteArray::number(i) + "\r\n";
        writeFile(name, bytes);
    }

private:
    QTemporaryDir m_dir;
};
