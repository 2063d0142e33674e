#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class TPanel;

// The size of the text of each content panel, from 50% to 400% of the
// designed size: Ctrl+plus and Ctrl+minus step the panel that has the focus
// one level up or down, Ctrl+0 brings it back to the designed size, and the
// wheel with Ctrl held does the same on the panel under the pointer. Every
// display of the panel follows (the unit listing's rows keep one height for
// all rows, scaled with the text); a font chosen by the learner is shown as
// chosen and then scales with the panel. The keys work in every window of
// the program.
//
// Each panel's zoom is kept in the user's settings store, beside the panel's
// place ("Zoom" in the panel's section, a whole percentage), written at each
// change and read when the panel first floats out of the main window (or by
// load()), so that a damaged settings file has already been dealt with and
// reported by the panels themselves.
class PanelZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinPercent = 50;
    static constexpr int MaxPercent = 400;
    static constexpr int DesignedPercent = 100;

    // The next level up and down from percent, within the bounds.
    static int larger(int percent);
    static int smaller(int percent);
    // A stored text as a percentage: a whole number brought within the
    // bounds; the designed size for anything else.
    static int parse(const QString &stored);
    // A font or height of the designed size at percent.
    static int scaled(int size, int percent);

    explicit PanelZoom(QWidget *window);

    // A panel and the displays whose text scales with it, at their designed
    // fonts (and, for the listing, row height).
    void addPanel(TPanel *panel, const QList<QWidget *> &displays);

    int percent(const TPanel *panel) const;
    // Sets and keeps the panel's zoom (brought within the bounds).
    void setPercent(TPanel *panel, int percent);
    // Reads the panel's kept zoom and applies it.
    void load(TPanel *panel);

    // The panel with the focus (or the last that had it); nullptr for none.
    TPanel *focusedPanel() const;
    void zoomIn();
    void zoomOut();
    void reset();

    // Told when the settings store cannot be read or written.
    std::function<void(const QString &)> OnStoreProblem;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Display
    {
        QPointer<QWidget> widget;
        QFont font;        // at the designed size...
        double size = 0;   // ...whose pixel (or point) size is this
        bool pixels = true;
        int itemHeight = 0; // listing rows at the designed size; 0 for others
    };
    struct Panel
    {
        TPanel *panel = nullptr;
        QList<Display> displays;
        int percent = DesignedPercent;
        bool loaded = false;
        int wheel = 0; // wheel turn not yet used, in eighths of a degree
    };

    Panel *find(const QObject *object);
    const Panel *find(const QObject *object) const;
    void apply(Panel &panel);
    void store(const Panel &panel);
    void fontChosen(Panel &panel, Display &display);

    QList<Panel> m_panels;
    QPointer<TPanel> m_lastFocused;
    bool m_applying = false;
};
