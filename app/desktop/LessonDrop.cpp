#include "LessonDrop.h"

#include "DbfFile.h"
#include "TApplication.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LessonDrop::LessonDrop(Opener opener, QObject *parent)
    : QObject(parent), m_opener(std::move(opener))
{
}

void LessonDrop::watch(QWidget *window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    for (QWidget *part : window->findChildren<QWidget *>())
        if (part->acceptDrops())
            part->installEventFilter(this);
}

QString LessonDrop::lessonIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // A lesson source is previewed as the command line previews it.
        if (path.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".lesson"), Qt::CaseInsensitive) || startsAsTable(path))
            return path;
    }
    return QString();
}

bool LessonDrop::startsAsTable(const QString &path)
{
    // A name without an extension is read with ".dbf" added, as on the
    // command line: such a file is not the one dropped.
    if (QFileInfo(path).suffix().isEmpty())
        return false;
    // Only a plain file is opened, without waiting, and only its header read:
    // this runs at every move of a drag.
    const QByteArray native = QFile::encodeName(path);
    struct stat st{};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[DbfFile::FixedHeaderSize];
    qsizetype got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < qsizetype(sizeof head)) {
            const ssize_t n = ::read(fd, head + got, sizeof head - size_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
    }
    ::close(fd);
    return DbfFile::looksLikeTable(QByteArrayView(head, got));
}

bool LessonDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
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
