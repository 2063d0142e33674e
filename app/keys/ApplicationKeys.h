#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QObject;
class QWidget;

// Every key that works in all of the program's windows, whatever has the
// focus, with the command it gives. The commands are actions named in this
// table (their object names); each feature asks for its action by name and
// gets it with the table's keys, as an application-wide shortcut whose
// command runs through the application's dispatcher. A key is declared here
// and nowhere else, so that no two commands can be given the same key without
// the table showing it.
//
// The presenting keys are the one exception to "made from the table": Ctrl+Alt
// with plus, minus or 0 stands for the same keys with or without Shift, as
// keyboards put plus and 0 on shifted places, so the panel zoom reads them
// from the key events; they are listed here all the same (watched) so that no
// other command takes them.
class ApplicationKeys
{
public:
    struct Command
    {
        QString name;             // the action's object name
        QList<QKeySequence> keys; // the first is the one a menu shows
        bool watched = false;     // read from the key events, no action of its own
    };

    // The whole table, in the order the commands are made. Read afresh on each
    // call: the standard keys (Find) depend on the platform's key theme.
    static QList<Command> commands();
    static bool contains(const QString &name);
    // The keys of the command name; throws when the table has no such command.
    static QList<QKeySequence> keys(const QString &name);

    // Names action after the command and gives it the command's keys, working
    // in every window of the program.
    static void bind(QAction *action, const QString &name);
    // A new action on window, bound as bind() does, whose command runs through
    // the dispatcher while context lives.
    static QAction *add(QWidget *window, const QString &name, QObject *context, std::function<void()> command);
};
