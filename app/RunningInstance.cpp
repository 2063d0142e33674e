#include "RunningInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a start waits for the running program to take the lesson. The
// running program answers from its event loop, which a zoom or the splash
// holds for a second or two.
constexpr int HandOverTimeoutMs = 10000;
constexpr int ProbeTimeoutMs = 1000;
constexpr qint64 LongestRequest = 64 * 1024;
const char Receipt[] = "ok\n";

// The folder in tmp for uid: made with mode 0700, or accepted when it is a
// real folder owned by uid that nobody else may enter.
QString privateTmpFolder(const QString &tmp, uint uid)
{
    const QString folder = QDir(tmp).filePath(QStringLiteral("parvolino-%1").arg(uid));
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid
        || (st.st_mode & 077) != 0)
        return QString();
    return folder;
}

} // namespace

RunningInstance::RunningInstance(const QString &socketPath, QObject *parent)
    : QObject(parent), m_socketPath(socketPath)
{
}

RunningInstance::~RunningInstance() = default;

QString RunningInstance::displayTag(const QString &display)
{
    QString tag;
    for (const QChar c : display)
        tag += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.')
                   || c == QLatin1Char('-') ? c : QLatin1Char('_');
    while (tag.startsWith(QLatin1Char('_')))
        tag.remove(0, 1);
    return tag.isEmpty() ? QStringLiteral("nessuno") : tag;
}

QString RunningInstance::socketPath(const QString &runtimeDir, const QString &display, uint uid,
                                   const QString &tmp)
{
    QString folder = runtimeDir;
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        folder = privateTmpFolder(tmp, uid);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("parvolino-%1.sock").arg(displayTag(display)));
}

QString RunningInstance::socketPath()
{
    return socketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("DISPLAY"),
                      uint(::getuid()));
}

bool RunningInstance::handOver(const QString &lessonPath)
{
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(ProbeTimeoutMs))
        return false;
    socket.write(QFileInfo(lessonPath).absoluteFilePath().toUtf8() + '\n');
    if (!socket.waitForBytesWritten(HandOverTimeoutMs))
        return false;
    QByteArray reply;
    while (!reply.endsWith('\n')) {
        if (!socket.waitForReadyRead(HandOverTimeoutMs))
            return false;
        reply += socket.readAll();
    }
    return reply == Receipt;
}

bool RunningInstance::listen()
{
    if (m_socketPath.isEmpty())
        return false;
    if (m_server && m_server->isListening())
        return true;
    // The name may be held by a live program, or by a socket a killed one
    // left. Asked first: listening would put a new socket in the old one's place.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(ProbeTimeoutMs))
            return false;
    }
    QLocalServer::removeServer(m_socketPath);
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &RunningInstance::acceptConnections);
    return true;
}

bool RunningInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void RunningInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void RunningInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > LongestRequest)
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine(LongestRequest);
    line.chop(1);
    socket->write(Receipt);
    socket->flush();
    socket->disconnectFromServer();
    emit lessonReceived(QString::fromUtf8(line));
}
