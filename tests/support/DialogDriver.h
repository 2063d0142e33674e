#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

// Answers the next modal dialog of type D the program opens, as a person
// would: waits for it to come up, lets `answer` fill it in, then accepts it
// (or rejects it when `answer` returns false).
template<class D>
void answerNextDialog(std::function<bool(D *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        // Through the base class: a file dialog's accept() is protected.
        QDialog *base = dialog;
        if (!answer(dialog)) {
            base->reject();
            return;
        }
        QMetaObject::invokeMethod(base, "accept");
        // A dialog that refused the answer would wait for a person forever:
        // close it, so the test fails on what it checks instead of hanging.
        if (base->isVisible()) {
            qWarning("answerNextDialog: %s did not accept the answer", base->metaObject()->className());
            base->reject();
        }
    });
    timer->start();
}

inline void answerNextSaveDialog(const QString &path)
{
    answerNextDialog<QFileDialog>([path](QFileDialog *d) {
        d->selectFile(path);
        // selectFile leaves the name box alone while it has the keyboard
        // focus, which depends on when the dialog was activated: type the
        // name there as a person would.
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        return true;
    });
}

inline void cancelNextSaveDialog()
{
    answerNextDialog<QFileDialog>([](QFileDialog *) { return false; });
}
