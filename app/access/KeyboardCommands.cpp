/*
 * Registers named actions for the window and carries them out on two parallel lists, where index i
 * means a panel and the control that takes the focus for it. The panel commands first ask
 * currentPanel() where the focus is, then move on from that index or press a button of that panel.
 * The lists must be equally long, since nextPanel() indexes the controls by the number of panels.
 */
#include "KeyboardCommands.h"

#include "ApplicationKeys.h"
#include "TApplication.h"
#include "TToolbarButton97.h"
#include "Velto_Panel.h"

#include <QAction>
#include <QApplication>

KeyboardCommands::KeyboardCommands(QWidget *window, TToolbarButton97 *fileButton, const QList<TVeltoPanel *> &panels,
                                   const QList<QWidget *> &controls)
    : QObject(window)
    , m_fileButton(fileButton)
    , m_panels(panels)
    , m_controls(controls)
{
    ApplicationKeys::add(window, QStringLiteral("FileMenuAction"), this, [this] { m_fileButton->click(); });
    ApplicationKeys::add(window, QStringLiteral("NextPanelAction"), this, [this] { nextPanel(1); });
    ApplicationKeys::add(window, QStringLiteral("PriorPanelAction"), this, [this] { nextPanel(-1); });
    ApplicationKeys::add(window, QStringLiteral("ContextMenuAction"), this, [this] { openContextMenu(); });
    ApplicationKeys::add(window, QStringLiteral("PanelMenuAction"), this, [this] { openPanelMenu(); });
    ApplicationKeys::add(window, QStringLiteral("JumpPanelAction"), this, [this] { jumpPanel(); });
}

int KeyboardCommands::currentPanel() const
{
    // Climbs from the focused widget through its parents, so focus anywhere inside a panel counts
    // as that panel.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        for (int i = 0; i < m_panels.size(); ++i)
            if (w == m_panels[i])
                return i;
    return -1;
}

void KeyboardCommands::focusPanel(int index)
{
    // value() yields null for an index outside the list, -1 included, so such a call does nothing.
    QWidget *control = m_controls.value(index);
    if (!control || !control->isVisible())
        return;
    QWidget *window = control->window();
    window->raise();
    window->activateWindow();
    control->setFocus(Qt::TabFocusReason);
}

void KeyboardCommands::nextPanel(int step)
{
    const int n = int(m_panels.size());
    int i = currentPanel();
    // With no current panel the start lies just outside the list: -1 steps forward to 0, n steps
    // back to n - 1.
    if (i < 0)
        i = step > 0 ? -1 : n;
    // A panel whose control cannot take the focus (hidden) is passed over.
    for (int tries = 0; tries < n; ++tries) {
        // C++ keeps the sign in %, hence the added n: with four panels, back from 0 gives -1, then
        // 3.
        i = ((i + step) % n + n) % n;
        if (m_controls[i]->isVisible()) {
            focusPanel(i);
            return;
        }
    }
}

void KeyboardCommands::openContextMenu()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->contextMenuPolicy() != Qt::CustomContextMenu)
        return;
    // At the control's top left corner, as the key leaves the pointer where it is.
    emit focused->customContextMenuRequested(QPoint(8, 8));
}

void KeyboardCommands::openPanelMenu()
{
    if (const int i = currentPanel(); i >= 0)
        m_panels[i]->pressButton(TVeltoPanel::MenuButton);
}

void KeyboardCommands::jumpPanel()
{
    if (const int i = currentPanel(); i >= 0)
        m_panels[i]->pressButton(TVeltoPanel::JumpButton);
}
