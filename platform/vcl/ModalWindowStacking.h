#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps every modal window of the program (message boxes, the save, font and
// colour dialogs, a form shown with ShowModal) above the program's
// stay-on-top windows, the floating panels among them: while a modal window
// is shown, the stay-on-top windows step down into the normal layer and the
// modal window is kept above, so the window manager stacks it over them and
// it stays visible and clickable, whoever is raised meanwhile. When the last
// modal window hides, the windows that stepped down are kept above again.
//
// It watches the whole application, so a dialog needs nothing of its own;
// install() is called by every TForm and sets the watch up once.
class ModalWindowStacking : public QObject
{
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ModalWindowStacking(QObject *parent);
    void modalShown(QWidget *window);
    void modalHidden(QWidget *window);

    QList<QPointer<QWidget>> m_modal;
    QList<QPointer<QWidget>> m_steppedDown;
};
