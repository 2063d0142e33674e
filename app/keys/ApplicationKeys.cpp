/*
 * Keeps the table of the program's keys and makes actions from it. add() creates an action and
 * hands it to bind(), which looks up the name through keys() and gives the action its shortcuts;
 * when triggered, the action sends its command to the application's dispatcher. The lookups
 * compare names exactly and take no notice of the watched mark.
 */
#include "ApplicationKeys.h"

#include "Exception.h"
#include "TApplication.h"

#include <QAction>
#include <QWidget>

QList<ApplicationKeys::Command> ApplicationKeys::commands()
{
    // Qt marks keypad keys with a modifier of their own, so Ctrl with the keypad's plus is a
    // different sequence from Ctrl with the main one and needs its own entry.
    const Qt::KeyboardModifiers keypad = Qt::ControlModifier | Qt::KeypadModifier;
    // Turns key combinations and standard keys alike into QKeySequence, so that the rows below can
    // be written plainly.
    auto keys = [](std::initializer_list<QKeySequence> list) { return QList<QKeySequence>(list); };
    return {
        // The steps, as the navigator's buttons.
        {QStringLiteral("FirstStepAction"), keys({Qt::ALT | Qt::Key_Home})},
        {QStringLiteral("PriorStepAction"), keys({Qt::ALT | Qt::Key_Left})},
        {QStringLiteral("NextStepAction"), keys({Qt::ALT | Qt::Key_Right})},
        {QStringLiteral("LastStepAction"), keys({Qt::ALT | Qt::Key_End})},
        {QStringLiteral("GoToStepAction"), keys({Qt::CTRL | Qt::Key_G})},
        // Finding text in a display, and in the whole lesson.
        {QStringLiteral("FindAction"), keys({QKeySequence(QKeySequence::Find)})},
        {QStringLiteral("FindNextAction"), keys({Qt::Key_F3})},
        {QStringLiteral("FindPreviousAction"), keys({Qt::SHIFT | Qt::Key_F3})},
        {QStringLiteral("LessonSearchAction"), keys({Qt::CTRL | Qt::SHIFT | Qt::Key_F})},
        // The menus and the panels from the keyboard.
        {QStringLiteral("FileMenuAction"), keys({Qt::Key_F10})},
        {QStringLiteral("NextPanelAction"), keys({Qt::Key_F6})},
        {QStringLiteral("PriorPanelAction"), keys({Qt::SHIFT | Qt::Key_F6})},
        {QStringLiteral("ContextMenuAction"), keys({Qt::SHIFT | Qt::Key_F10, Qt::Key_Menu})},
        {QStringLiteral("PanelMenuAction"), keys({Qt::CTRL | Qt::Key_F10})},
        {QStringLiteral("JumpPanelAction"), keys({Qt::CTRL | Qt::Key_F6})},
        // A panel's text size: Ctrl+plus also as Ctrl+= (plus without Shift
        // on many keyboards), and each on the keypad.
        {QStringLiteral("ZoomInAction"),
         keys({Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal, QKeyCombination(keypad, Qt::Key_Plus)})},
        {QStringLiteral("ZoomOutAction"), keys({Qt::CTRL | Qt::Key_Minus, QKeyCombination(keypad, Qt::Key_Minus)})},
        {QStringLiteral("ZoomResetAction"), keys({Qt::CTRL | Qt::Key_0, QKeyCombination(keypad, Qt::Key_0)})},
        {QStringLiteral("PresentLarger"), keys({Qt::CTRL | Qt::ALT | Qt::Key_Plus}), true},
        {QStringLiteral("PresentSmaller"), keys({Qt::CTRL | Qt::ALT | Qt::Key_Minus}), true},
        {QStringLiteral("PresentReset"), keys({Qt::CTRL | Qt::ALT | Qt::Key_0}), true},
        // The edit menu's entries.
        {QStringLiteral("Cut1"), keys({Qt::CTRL | Qt::Key_X})},
        {QStringLiteral("Copy1"), keys({Qt::CTRL | Qt::Key_C})},
        {QStringLiteral("Incolla1"), keys({Qt::CTRL | Qt::Key_V})},
        {QStringLiteral("Seleziona1"), keys({Qt::CTRL | Qt::Key_A})},
    };
}

bool ApplicationKeys::contains(const QString &name)
{
    for (const Command &c : commands())
        if (c.name == name)
            return true;
    return false;
}

QList<QKeySequence> ApplicationKeys::keys(const QString &name)
{
    for (const Command &c : commands())
        if (c.name == name)
            return c.keys;
    // An unknown name throws instead of giving an empty list, which would leave an action that no
    // key reaches.
    throw Exception(QStringLiteral("Nessun tasto per il comando %1.").arg(name));
}

void ApplicationKeys::bind(QAction *action, const QString &name)
{
    action->setObjectName(name);
    action->setShortcuts(keys(name));
    // The application context lets the key work in whichever window is active. Two enabled actions
    // with the same key would be ambiguous, and Qt then triggers neither.
    action->setShortcutContext(Qt::ApplicationShortcut);
}

QAction *ApplicationKeys::add(QWidget *window, const QString &name, QObject *context, std::function<void()> command)
{
    auto *a = new QAction(window);
    bind(a, name);
    // With context as the receiver, Qt drops the connection when it is destroyed, so a command
    // that captured it does not run afterwards; the action itself stays with the window.
    QObject::connect(a, &QAction::triggered, context, [command = std::move(command)] { TApplication::dispatch(command); });
    // Being the action's parent is not enough: its shortcut works only once the action has been
    // added to a widget.
    window->addAction(a);
    return a;
}
