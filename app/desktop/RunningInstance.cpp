#include "RunningInstance.h"

#include "RawPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a start waits for the running program to take the lesson. The
// running program answers from its event loop, which a zoom or the splash
// holds for a second or two.
constexpr int HandOverTimeoutMs = 10000;
constexpr int ProbeTimeoutMs = 1000;
// A path and its closing NUL.
constexpr qint64 LongestRequest = PATH_MAX + 1;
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

// The runtime folder the XDG rules describe: an absolute path to a folder
// owned by uid with mode 0700. A shared folder (/tmp, as some su or scripts
// leave XDG_RUNTIME_DIR) is not one: others could listen there.
bool isPrivateRuntimeFolder(const QString &folder, uint uid)
{
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
           && (st.st_mode & 07777) == 0700;
}

// Whether the other end of a connected local socket runs as this user.
bool peerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
           && peer.uid == ::geteuid();
}

void setTimeout(int fd, int option, int ms)
{
    const timeval limit {ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit);
}

// Closes its descriptor when it goes.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The address of the socket at path; false when the path is too long for one.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    address = sockaddr_un {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

} // namespace

RunningInstance::RunningInstance(const QString &socketPath, QObject *parent)
    : QObject(parent), m_socketPath(socketPath)
{
}

RunningInstance::~RunningInstance()
{
    closeServer();
}

void RunningInstance::closeServer()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // The name goes with the program that held it.
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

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
    const QString folder = isPrivateRuntimeFolder(runtimeDir, uid) ? runtimeDir : privateTmpFolder(tmp, uid);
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
    return handOverBytes(RawPath::toBytes(lessonPath));
}

// Plain system calls: a start hands its lesson over before it has an
// application object, or a display.
bool RunningInstance::handOverBytes(const QByteArray &lessonPath)
{
    if (m_socketPath.isEmpty())
        return false;
    QByteArray request = lessonPath;
    // Relative to this start's folder, which the running program does not share.
    if (!request.isEmpty() && !request.startsWith('/')) {
        char folder[PATH_MAX];
        if (!::getcwd(folder, sizeof folder))
            return false;
        request.prepend(QByteArray(folder) + '/');
    }
    if (request.contains('\0'))
        return false;
    request += '\0';

    sockaddr_un address;
    if (!socketAddress(m_socketPath, address))
        return false;
    const Descriptor socket {::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0)
        return false;
    // A local connect waits only while the listener's queue is full.
    setTimeout(socket.fd, SO_SNDTIMEO, ProbeTimeoutMs);
    if (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    // Whoever listens there must be this user: another user's program would
    // learn every lesson this user opens, and open none of them.
    if (!peerIsThisUser(socket.fd))
        return false;

    setTimeout(socket.fd, SO_SNDTIMEO, HandOverTimeoutMs);
    setTimeout(socket.fd, SO_RCVTIMEO, HandOverTimeoutMs);
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket.fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    QByteArray reply;
    while (!reply.endsWith('\n') && reply.size() < qsizetype(sizeof Receipt)) {
        char buffer[16];
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        reply.append(buffer, n);
    }
    return reply == Receipt;
}

bool RunningInstance::listen()
{
    if (m_socketPath.isEmpty())
        return false;
    if (m_listener >= 0)
        return true;
    sockaddr_un address;
    if (!socketAddress(m_socketPath, address))
        return false;
    // The name may be held by a live program, or by a socket a killed one
    // left. Asked first: listening would put a new socket in the old one's place.
    {
        const Descriptor probe {::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        if (probe.fd < 0)
            return false;
        setTimeout(probe.fd, SO_SNDTIMEO, ProbeTimeoutMs);
        if (::connect(probe.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return false;
    }
    const QByteArray native = QFile::encodeName(m_socketPath);
    ::unlink(native.constData());
    Descriptor server {::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (server.fd < 0)
        return false;
    if (::bind(server.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    // For this user only, before anyone may connect; the folder is the
    // user's own already.
    if (::chmod(native.constData(), S_IRWXU) != 0 || ::listen(server.fd, 50) != 0) {
        ::unlink(native.constData());
        return false;
    }
    m_listener = server.fd;
    server.fd = -1;
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RunningInstance::acceptConnections);
    return true;
}

bool RunningInstance::isListening() const
{
    return m_listener >= 0;
}

void RunningInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // none left waiting (or a connection gone before it was taken)
        }
        // Only this user's starts are heard; the socket's mode keeps others
        // out already, this holds wherever the socket lies.
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        // One connection: its descriptor, what it has sent, and its notifier,
        // all gone when it ends (a whole request answered, or the client
        // gone, too long, or too slow).
        auto *connection = new QObject(this);
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, connection);
        auto request = std::make_shared<QByteArray>();
        auto ended = std::make_shared<bool>(false);
        const auto end = [connection, notifier, fd, ended] {
            if (*ended)
                return;
            *ended = true;
            notifier->setEnabled(false);
            ::close(fd);
            connection->deleteLater();
        };
        // A client that connects and says nothing holds a descriptor; a few
        // seconds are plenty for a path.
        QTimer::singleShot(RequestTimeoutMs, connection, end);
        const auto read = [this, fd, request, end, ended] {
            if (*ended)
                return;
            for (;;) {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                if (n <= 0) {
                    end();
                    return;
                }
                request->append(buffer, n);
                if (request->contains('\0') || request->size() >= LongestRequest)
                    break;
            }
            const qsizetype nul = request->indexOf('\0');
            if (nul < 0) {
                if (request->size() >= LongestRequest)
                    end();
                return;
            }
            const QByteArray path = request->left(nul);
            // Nothing more is read from it.
            ::send(fd, Receipt, sizeof Receipt - 1, MSG_NOSIGNAL);
            end();
            if (path.isEmpty())
                emit frontRequested();
            else
                emit lessonReceived(path);
        };
        connect(notifier, &QSocketNotifier::activated, connection, read);
        read();
    }
}
