/*
 * Reports errors through one replaceable reporter or a message box, and wraps Qt's event loop
 * calls. The reporter and the terminated flag are shared by the whole process.
 */
#include "TApplication.h"

#include "Exception.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {
TApplication::Reporter &reporter()
{
    static TApplication::Reporter r;
    return r;
}

bool terminated = false;
} // namespace

void TApplication::showException(const std::exception &e)
{
    // The program's own exceptions carry a QString, used as it is; what() is bytes in the local
    // encoding.
    if (auto *ours = dynamic_cast<const Exception *>(&e))
        showException(ours->message());
    else
        showException(QString::fromLocal8Bit(e.what()));
}

void TApplication::showException(const QString &message)
{
    if (reporter()) {
        reporter()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.exec();
}

TApplication::Reporter TApplication::setReporter(Reporter r)
{
    Reporter previous = std::move(reporter());
    reporter() = std::move(r);
    return previous;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    // exit() ends Qt's running loops, but TForm::ShowModal polls events in its own loop and needs
    // this flag to stop.
    terminated = true;
    QCoreApplication::exit(0);
}

bool TApplication::Terminated()
{
    return terminated;
}

QString TApplication::exeFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    // The root folder already ends in a slash.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
