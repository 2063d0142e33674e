#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

// Lesson tables dropped from the file manager: a window watched by this
// filter (and every part of it that takes drops of its own, such as the
// memos) takes a drag that carries a local lesson table, and hands the file to
// the opener, which opens it as the command line does. A table is a file
// ending in ".dbf", whatever the letter case, or any plain file whose first
// bytes are a dBASE table's header (LEZ6.db, a table saved under another
// extension). Other drags go on as before.
class LessonDrop : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(const QString &path)>;

    explicit LessonDrop(Opener opener, QObject *parent = nullptr);

    // Watches window and its parts.
    void watch(QWidget *window);

    // The lesson table a drag carries (in RawPath form: its name need not be
    // UTF-8); empty when it carries none.
    static QString lessonIn(const QMimeData *data);
    // The local files a text/uri-list names, in RawPath form.
    static QList<QString> localFiles(const QByteArray &uriList);
    // Whether the file at path begins as a dBASE table.
    static bool startsAsTable(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Opener m_opener;
};
