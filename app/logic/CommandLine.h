#pragma once

#include <QString>
#include <QStringList>

// The program's command line: `parvolino [LESSON.dbf]`, `--help`, `--version`.
// Read before the application object exists, so that the help and the
// version are printed without a display.
class CommandLine
{
public:
    enum Action {
        Run,          // start the program, with lessonPath() when one was given
        ShowHelp,     // print helpText() and end successfully
        ShowVersion,  // print versionText() and end successfully
        Fail          // print error() and end with exitCode()
    };

    // The arguments after the program's name.
    static CommandLine parse(const QStringList &arguments);
    static CommandLine parse(int argc, char **argv);

    Action action() const { return m_action; }
    // The lesson given, as written (in RawPath form: its bytes need not be
    // UTF-8); empty when none.
    QString lessonPath() const { return m_lessonPath; }
    // Why the command line was refused, in Italian.
    QString error() const { return m_error; }

    // For every action but Run: prints what it says (help and version on
    // standard output, errors on standard error) and returns the exit status.
    int finish() const;

    static QString helpText();
    static QString versionText();
    // The status of a refused command line or lesson.
    static constexpr int FailureExitCode = 2;

private:
    Action m_action = Run;
    QString m_lessonPath;
    QString m_error;
};
