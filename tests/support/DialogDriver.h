#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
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
        if (answer(dialog))
            QMetaObject::invokeMethod(base, "accept");
        else
            base->reject();
    });
    timer->start();
}

inline void answerNextSaveDialog(const QString &path)
{
    answerNextDialog<QFileDialog>([path](QFileDialog *d) {
        d->selectFile(path);
        return true;
    });
}

inline void cancelNextSaveDialog()
{
    answerNextDialog<QFileDialog>([](QFileDialog *) { return false; });
}
