#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QToolButton;
class TDataSource;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

// The step navigator: first, prior, next and last buttons side by side. They
// are disabled while the table is closed (and first/prior on the first record,
// next/last on the last); a press moves the table, then raises OnClick.
class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget *parent = nullptr);

    void setDataSource(TDataSource *source);
    QToolButton *button(TNavigateBtn which) const { return m_buttons[which]; }
    // Moves the table as the button would, then raises OnClick.
    void BtnClick(TNavigateBtn which);

    std::function<void(QObject *Sender, TNavigateBtn Button)> OnClick;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void updateButtons();

    TDataSource *m_source = nullptr;
    std::array<QToolButton *, 4> m_buttons{};
};
