#pragma once

#include <QObject>

// Says once, when the program has started and laid its panels out, what the
// desktop it runs on cannot give (PlatformSetup::limitsOf the Qt platform):
// on standard error and in a message box. Nothing on X11.
class PlatformNotice : public QObject
{
    Q_OBJECT
public:
    explicit PlatformNotice(QObject *parent = nullptr);

    // Queues the notice: it shows when the event loop runs, after the
    // command under way (the first showing and its arrangement).
    void sayOnce();

private:
    void say();

    bool m_said = false;
};
