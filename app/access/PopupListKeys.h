#pragma once

class QEvent;
class QWidget;

// The keys that walk a pop-up's list while the typing stays in its filter
// edit: the arrows and page keys go to the list.
class PopupListKeys
{
public:
    // Sends a key press of one of those keys to the list and returns true;
    // returns false for any other event.
    static bool forward(QEvent *event, QWidget *list);
};
