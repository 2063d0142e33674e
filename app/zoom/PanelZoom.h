#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QKeyEvent;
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
//
// Presenting: Ctrl+Alt+plus and Ctrl+Alt+minus scale all four panels and the
// strip's counter and lesson name together, one level at a time over the same
// range, and Ctrl+Alt+0 brings them back; each panel's own zoom is kept and
// multiplies with it. The strip's labels grow with their text, and the window
// told of it (OnStripChanged) makes room for them. The presenting zoom is kept
// in the same store ("Zoom" in the "Presentazione" section), read by
// loadPresenting() or with the first panel's zoom, whichever comes first.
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
    // What a key press does to the presenting zoom: 1 a level up, -1 a level
    // down, 2 back to the designed size, 0 nothing (not a presenting key),
    // whatever the keyboard's layout makes of Shift.
    static int presentingStep(const QKeyEvent *event);

    explicit PanelZoom(QWidget *window);

    // A panel and the displays whose text scales with it, at their designed
    // fonts (and, for the listing, row height).
    void addPanel(TPanel *panel, const QList<QWidget *> &displays);
    // A label of the main window's strip, at its designed font and size,
    // that scales with the presenting zoom.
    void addStripLabel(QWidget *label);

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

    // The presenting zoom, over all panels and the strip's labels.
    int presentingPercent() const { return m_presenting; }
    // Reads the kept presenting zoom and applies it; once, later calls do
    // nothing (nor after a presenting zoom has been set).
    void loadPresenting();
    void setPresentingPercent(int percent);
    void presentLarger();
    void presentSmaller();
    void presentReset();
    // The zoom a panel's text is shown at: its own and the presenting one.
    int shownPercent(const TPanel *panel) const;

    // Told when the strip's labels have changed size.
    std::function<void()> OnStripChanged;
    // Told when the settings store cannot be read or written.
    std::function<void(const QString &)> OnStoreProblem;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The zoom kept in the settings store under section, the designed one
    // when none is kept or the store cannot be read; and keeping one there.
    // A store that fails is told through OnStoreProblem.
    int readPercent(const QString &section);
    void writePercent(const QString &section, int percent);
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

    struct StripLabel
    {
        QPointer<QWidget> widget;
        QFont font;
        QSize size;
    };


    Panel *find(const QObject *object);
    const Panel *find(const QObject *object) const;
    void apply(Panel &panel);
    void store(const Panel &panel);
    void storePresenting();
    void applyStrip();
    // Every panel and the strip at the presenting zoom.
    void applyPresenting();
    void fontChosen(Panel &panel, Display &display);

    QList<Panel> m_panels;
    QPointer<TPanel> m_lastFocused;
    bool m_applying = false;
    QList<StripLabel> m_stripLabels;
    int m_presenting = DesignedPercent;
    bool m_presentingLoaded = false;
};
