#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QWidget;
class TToolbarButton97;
class TVeltoPanel;

// Keys that reach, from the keyboard, the commands the windows offer to the
// mouse, in every window of the program whatever has the focus:
// F10 drops the File menu down under its button; F6 and Shift+F6 move the
// focus to the next and the previous panel's control (raising its window);
// Shift+F10 and the Menu key open the focused control's context menu;
// Ctrl+F10 and Ctrl+F6 press the menu button and the jump button of the panel
// that holds it.
class KeyboardCommands : public QObject
{
    Q_OBJECT
public:
    // `panels` and `controls` go in pairs, in the order F6 walks them.
    KeyboardCommands(QWidget *window, TToolbarButton97 *fileButton, const QList<TVeltoPanel *> &panels,
                     const QList<QWidget *> &controls);

    // The panel whose control has the focus, or -1.
    int currentPanel() const;
    void focusPanel(int index);
    void nextPanel(int step);
    void openContextMenu();
    void openPanelMenu();
    void jumpPanel();

private:
    TToolbarButton97 *m_fileButton;
    QList<TVeltoPanel *> m_panels;
    QList<QWidget *> m_controls;
};
