#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The application object: runs the message loop and owns the default error
// report. Every event handler of the program runs through dispatch(), which
// catches what the handler throws, reports it, and lets the program go on.
class TApplication : public QObject
{
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString &message)>;

    // Runs f; an exception it throws ends f and reaches the error report.
    template<class F>
    static void dispatch(F &&f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            showException(e);
        } catch (...) {
            showException(QStringLiteral("Errore sconosciuto"));
        }
    }

    // The default error report: a message box with the error's text, or the
    // reporter a test installed.
    static void showException(const std::exception &e);
    static void showException(const QString &message);

    // Installs a reporter in place of the message box (tests); an empty
    // function restores the message box. Returns the previous one.
    static Reporter setReporter(Reporter reporter);

    // Handles every pending event, then returns.
    static void ProcessMessages();

    // Ends the message loop after the current event, and every modal loop
    // running inside it.
    static void Terminate();
    // Whether Terminate was called.
    static bool Terminated();

    // The folder that holds the program's executable, with a closing separator.
    static QString exeFolder();
};
