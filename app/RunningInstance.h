#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The one running program of a user on a display. The first program listens
// on a local socket in the user's runtime folder, named after the display; a
// later start with a lesson hands the lesson's path over that socket and ends,
// so that opening lessons from the file manager never stacks a second set of
// panels over the first. Other users, other displays and other runtime folders
// (parallel tests) never meet.
class RunningInstance : public QObject
{
    Q_OBJECT
public:
    // socketPath empty: no hand-over at all (no safe folder for the socket).
    explicit RunningInstance(const QString &socketPath, QObject *parent = nullptr);
    ~RunningInstance() override;

    // The socket for this user and display: in $XDG_RUNTIME_DIR, or else in a
    // folder of /tmp named after the uid that only the user may enter. Empty
    // when no such folder can be had safely.
    static QString socketPath();
    // The same, from given surroundings (runtimeDir empty: the folder in tmp).
    static QString socketPath(const QString &runtimeDir, const QString &display, uint uid,
                              const QString &tmp = QStringLiteral("/tmp"));
    // The display's name as it may stand in a file name: ":0.0" gives "0.0".
    static QString displayTag(const QString &display);

    // Hands lessonPath (made absolute here) to the running program, waiting
    // for its receipt. False when no program listens (none runs, or the socket
    // is stale).
    bool handOver(const QString &lessonPath);

    // Becomes the running program; a socket left by a program that no longer
    // runs is removed first. False when another live program holds the socket
    // or it cannot be made.
    bool listen();
    bool isListening() const;

    QString path() const { return m_socketPath; }

signals:
    // A later start handed over this absolute path.
    void lessonReceived(const QString &path);

private:
    void acceptConnections();
    void readRequest(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
