#pragma once

#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class ResumeStore;
class TImage;

// The open-lesson pop-up's second part, below the list of the program's
// folder: the lessons shown recently ("LEZ1 · 7 di 12"; one that is gone is
// greyed and cannot be chosen), the lessons of the user's lessons folder and
// of the system's (LessonCatalog), each under its heading, and the button
// "Altra lezione…", a file chooser that opens a lesson table anywhere, or a
// lesson source (built into a table first, LessonSourceTable).
//
// The section draws the same gradient as the part above it, with the same
// 10-pixel frame. It reads its lists again each time it is shown, so a lesson
// copied into a lessons folder is offered at the next opening. Enter or a
// double-click on a lesson opens it as the list above does (LessonOpener) and
// raises chosen(), after which the pop-up closes; an error goes to the
// application's error report and the pop-up stays. Tab reaches the list and
// the button from the list above.
class LessonShelf : public QWidget
{
    Q_OBJECT
public:
    explicit LessonShelf(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    // The window the file chooser stands over (the main window's strip: the
    // pop-up itself hides while the chooser is open).
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }
    // Where the recent lessons come from: by default the step memory's file,
    // read at each showing; the pop-up gives the running viewer's memory, so
    // the step shown a moment ago is listed.
    using Memory = std::function<ResumeStore()>;
    void setMemory(Memory memory) { m_memory = std::move(memory); }
    // Reads the lists again.
    void refresh();

    QListWidget *list() const { return m_list; }
    QPushButton *otherButton() const { return m_other; }

    // The full path of a row's lesson; empty for a heading.
    static QString pathOf(const QListWidgetItem *item);

    static constexpr int kHeight = 156;

signals:
    // A lesson was opened from the section.
    void chosen();
    // "Altra lezione…" was pressed: the pop-up steps aside for the chooser.
    void choosing();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void open(const QString &path);
    void chooseOther();
    void addHeading(const QString &text);

    TImage *m_background;
    QListWidget *m_list;
    QPushButton *m_other;
    QWidget *m_dialogParent = nullptr;
    Memory m_memory;
    QString m_lastFolder; // where the chooser opened a lesson last
};
