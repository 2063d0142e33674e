#pragma once

#include <QWidget>

class TTable;

// Tells screen readers which step is shown after each move of the lesson
// table: "Passo 3 di 12: caption" (no colon part for a step without caption).
// The text goes out as a notification, the accessibility role that screen
// readers (Orca among them) speak as soon as it appears, wherever the focus
// is: a widget of no size on the main window, named with the text and shown
// anew for each announcement. It draws nothing and takes no input.
class StepAnnouncer : public QWidget
{
    Q_OBJECT
public:
    StepAnnouncer(QWidget *window, TTable *table);

    // Announces the table's current step; nothing while the table is closed.
    void announce();

    static QString message(int step, int count, const QString &caption);

private:
    TTable *m_table;
};
