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
};

// A status bar of panels side by side; the last panel takes the rest of the
// bar. Each panel draws its bevel and its text.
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
    // The panel under client x, or -1.
    int panelAt(int x) const;

    std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QRect panelRect(int i) const;

    QVector<TStatusPanel> m_panels;
};
