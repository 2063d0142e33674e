#include "LessonDrop.h"

#include "DbfFile.h"
#include "RawPath.h"
#include "TApplication.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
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

QList<QString> LessonDrop::localFiles(const QByteArray &uriList)
{
    // One URI a line, ended by CR LF (a bare LF is taken too); "#" begins a
    // comment. A local file is "file:" with an empty host or "localhost";
    // its path is percent-encoded bytes, decoded here to bytes: QUrl decodes
    // them as UTF-8, and a name that is not UTF-8 would come back as another.
    QList<QString> files;
    for (QByteArray line : uriList.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.left(5).toLower() != "file:")
            continue;
        QByteArray rest = line.mid(5);
        if (rest.startsWith("//")) {
            const qsizetype slash = rest.indexOf('/', 2);
            const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
            if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0)
                continue;
            rest = slash < 0 ? QByteArray() : rest.mid(slash);
        }
        const qsizetype end = rest.indexOf('?') >= 0 ? rest.indexOf('?') : rest.indexOf('#');
        if (end >= 0)
            rest.truncate(end);
        if (!rest.startsWith('/'))
            continue;
        const QByteArray path = QByteArray::fromPercentEncoding(rest);
        if (!path.contains('\0'))
            files << RawPath::fromBytes(path);
    }
    return files;
}

QString LessonDrop::lessonIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QString &path : localFiles(data->data(QStringLiteral("text/uri-list")))) {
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
    const QByteArray native = RawPath::toBytes(path);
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
