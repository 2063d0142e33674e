#pragma once

#include <QString>

class QObject;

// Where a panel's remembered state stands in the settings store: under the
// key "Software\VP" followed by the application's object name, in a section
// named after the panel (its object name). The panel keeps its floating place
// there, and what else is remembered of a panel (its text zoom) goes in the
// same section, so the two never part.
class PanelSettings
{
public:
    static QString key();
    static QString section(const QObject *panel);
};
