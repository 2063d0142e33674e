#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM, SIGINT, and SIGHUP at
// logout) into received(), delivered by the event loop, so the program can end
// in its own orderly way. The signal handler only writes the signal's number
// into a pipe, which is safe in a handler; a socket notifier on the pipe's
// other end emits received() when the event loop next runs. The handlers are
// installed for one delivery: should the orderly end never get to run, a
// second signal ends the program the system's way. One object per process; the
// system's handling comes back when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
