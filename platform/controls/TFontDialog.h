#pragma once

#include <QFont>
#include <QObject>

class QWidget;

// The font dialog: offers Font, and keeps the font chosen for the next use.
class TFontDialog : public QObject
{
    Q_OBJECT
public:
    explicit TFontDialog(QObject *parent = nullptr);

    QFont Font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    bool Execute(QWidget *parent = nullptr);

private:
    QFont m_font;
};
