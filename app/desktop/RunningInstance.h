#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The one running program of a user on a display. The first program listens
// on a local socket in the user's runtime folder, named after the display; a
// later start hands its lesson over that socket (or, with no lesson, asks the
// running program to come to the front) and ends, so that neither the file
// manager nor the menu entry ever stacks a second set of panels over the
// first. Other users, other displays and other runtime folders (parallel
// tests) never meet.
//
// Only a folder of the user's own is trusted with the socket: $XDG_RUNTIME_DIR
// when it is owned by the user with mode 0700, as the XDG rules require, else
// a folder of /tmp that only the user may enter. Each side also asks the
// system who the other is (SO_PEERCRED) and talks to the same user only, so a
// socket another user put in the expected place learns nothing.
//
// A request is the lesson's absolute path as raw bytes, ended by a NUL byte
// (which no path can hold), so any name survives, newlines included; a bare
// NUL asks for the front. The running program answers "ok\n" at once and
// drops a connection that has not sent a whole request within
// RequestTimeoutMs, or one that sends more than a path can hold.
//
// Both sides are plain system calls, with a socket notifier for the running
// program's event loop: Qt Network (and the Kerberos and proxy libraries it
// pulls in) would cost every start a few milliseconds before its first window.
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
    // The same, from given surroundings (runtimeDir empty or not the user's
    // own: the folder in tmp).
    static QString socketPath(const QString &runtimeDir, const QString &display, uint uid,
                              const QString &tmp = QStringLiteral("/tmp"));
    // The display's name as it may stand in a file name: ":0.0" gives "0.0".
    static QString displayTag(const QString &display);

    // Hands lessonPath (in RawPath form; made absolute here, against this
    // start's working folder) to the running program, waiting for its
    // receipt; an empty path asks it to come to the front. False when no
    // program of this user listens (none runs, the socket is stale, or
    // another user holds it). Needs no application object.
    bool handOver(const QString &lessonPath);
    // The same with the path's bytes as the system gives them.
    bool handOverBytes(const QByteArray &lessonPath);

    // Becomes the running program; a socket left by a program that no longer
    // runs is removed first. False when another live program holds the socket
    // or it cannot be made.
    bool listen();
    bool isListening() const;

    QString path() const { return m_socketPath; }

    // How long a connection may take to send its request.
    static constexpr int RequestTimeoutMs = 5000;

signals:
    // A later start handed over this absolute path, as bytes: a name need not
    // be valid UTF-8.
    void lessonReceived(const QByteArray &path);
    // A later start with no lesson asked for the running program.
    void frontRequested();

private:
    void acceptConnections();
    void closeServer();

    QString m_socketPath;
    // The listening socket and its notifier; -1 while not listening.
    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
};
