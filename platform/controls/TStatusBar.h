#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

struct TStatusPanel
{
    int Width = 50;
    QString Text;
    TStatusPanelBevel Bevel = pbLowered;
    // What the panel shows, for screen readers (its text is the value).
    QString Description;
};

// A status bar of panels side by side; the last panel takes the rest of the
// bar. Each panel draws its bevel and its text. Screen readers see each panel
// as a label named with its text (AccessibleStatusBar).
class TStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    void addPanel(const TStatusPanel &panel);
    const TStatusPanel &Panel(int i) const { return m_panels.at(i); }
    void setPanelText(int i, const QString &text);
    void setPanelWidth(int i, int width);
    void setPanelBevel(int i, TStatusPanelBevel bevel);
    void setPanelDescription(int i, const QString &description) { m_panels[i].Description = description; }
    // The panel's place in the bar, in client coordinates.
    QRect panelRect(int i) const;
    // The panel under client x, or -1.
    int panelAt(int x) const;

    // A message of the program's own, shown across every panel but the last
    // (which may serve as a button) in place of their texts, whole in the
    // tooltip. It gives way to the panels when one of them is given a text,
    // and on clearMessage. Screen readers are told each new message as a
    // notification, which they speak wherever the focus is.
    void showMessage(const QString &text);
    void clearMessage() { showMessage(QString()); }
    QString message() const { return m_message; }
    // The widget of no size that carries the message to screen readers: shown
    // anew for each message, hidden while there is none.
    QWidget *messageNotice() const { return m_notice; }

    std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QVector<TStatusPanel> m_panels;
    QString m_message;
    QWidget *m_notice;
};
