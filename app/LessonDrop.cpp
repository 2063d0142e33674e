/*
 * Filters drag and drop events so that a lesson file is taken before the widget under the pointer
 * sees it. Enter, move and drop all ask lessonIn for a path; without one the event goes on to the
 * widget, and with one it is accepted as a copy and consumed.
 */
#include "LessonDrop.h"

#include "TApplication.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

LessonDrop::LessonDrop(Opener opener, QObject *parent)
    : QObject(parent), m_opener(std::move(opener))
{
}

void LessonDrop::watch(QWidget *window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Only parts that exist and accept drops at this moment are watched, so call this once the
    // window is built.
    for (QWidget *part : window->findChildren<QWidget *>())
        if (part->acceptDrops())
            part->installEventFilter(this);
}

QString LessonDrop::lessonIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    // The first match wins: notes.txt, B.DBF and c.dbf give B.DBF.
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (path.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            return path;
    }
    return QString();
}

bool LessonDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (lessonIn(drag->mimeData()).isEmpty())
            break;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = lessonIn(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        TApplication::dispatch([&] { m_opener(path); });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
