/*
 * Holds edited notes in m_unsaved, one entry per lesson key, until the store has taken them. An
 * edit fills the entry and starts the quiet timer; flush() then writes what is pending, and a
 * failure leaves the entry there and starts the repeating retry timer. show() changes which lesson
 * the edits belong to and prefers a pending text to the stored one. The two ways of leaving make a
 * last attempt, fall back to copies, and set m_ended, after which edits and flushes are ignored.
 */
#include "LessonNotes.h"

#include "EInOutError.h"
#include "TApplication.h"
#include "TMemo.h"
#include "TStatusBar.h"
#include "TTable.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

LessonNotes::LessonNotes(TMemo *memo, TTable *table, TStatusBar *status, const NotesStore &store, QObject *parent)
    : QObject(parent)
    , m_memo(memo)
    , m_status(status)
    , m_store(store)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kQuietMs);
    m_retry.setInterval(kRetryMs);
    connect(&m_timer, &QTimer::timeout, this, &LessonNotes::flush);
    connect(&m_retry, &QTimer::timeout, this, &LessonNotes::flush);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &LessonNotes::textChanged);
    // The notes are written before anything else happens to the editor: a
    // lesson's when its table closes, those typed with no lesson when a table
    // opens (the opening then empties the editor).
    connect(table, &TTable::activeChanged, this, &LessonNotes::flush);
}

void LessonNotes::textChanged()
{
    // Filling the editor in show() changes its text too; without m_showing the loaded notes would
    // be recorded as an edit and written back.
    if (m_showing || m_ended)
        return;
    // Replaces the lesson's earlier entry, so only its newest text is pending, with no problem
    // noted until a write fails.
    m_unsaved.insert(m_key, Unsaved{m_lesson, m_memo->toPlainText(), QString()});
    m_modified.insert(m_key, true);
    m_described = true;
    m_timer.start();
}

void LessonNotes::show(const QString &lesson)
{
    // The pause under way belonged to the previous lesson; its text is already in m_unsaved under
    // its own key, so stopping the timer loses nothing, and it is started again below.
    m_timer.stop();
    m_lesson = lesson;
    m_key = NotesStore::keyFor(lesson);
    const QString &key = m_key;
    const auto unsaved = m_unsaved.constFind(key);
    const QString notes = unsaved != m_unsaved.cend() ? unsaved->text : m_store.load(lesson);
    if (notes != m_memo->toPlainText()) {
        m_showing = true;
        m_memo->setText(notes);
        m_showing = false;
    }
    m_memo->setModified(m_modified.value(key, false));
    // The status bar describes the notes shown; it stays empty until there
    // have been notes to describe.
    if (!notes.isEmpty())
        m_described = true;
    // Called directly because the fill above is skipped when the editor already holds the same
    // text.
    if (m_described && m_memo->OnChange)
        m_memo->OnChange(m_memo);
    // What is still unsaved is tried again after the pause.
    if (!m_unsaved.isEmpty())
        m_timer.start();
}

void LessonNotes::savedToFile()
{
    // Touches the flag alone: an entry pending for the store stays pending, since the user's own
    // file does not replace it.
    m_modified.insert(m_key, false);
}

bool LessonNotes::writeUnsaved()
{
    // Goes on past a failure, so one lesson that cannot be written does not hold back the others.
    // erase() gives the next entry, which is why the loop header does not advance.
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        try {
            m_store.save(it->lesson, it->text);
            it = m_unsaved.erase(it);
        } catch (const Exception &e) {
            m_problem = e.message();
            it->problem = m_problem;
            ++it;
        }
    }
    return m_unsaved.isEmpty();
}

void LessonNotes::flush()
{
    m_timer.stop();
    if (m_ended)
        return;
    // Success is announced only after a failure: if a write fails, the retry 3 seconds later fails
    // and the next one succeeds, the user gets one report and one status message.
    if (writeUnsaved()) {
        m_retry.stop();
        if (m_failing) {
            m_failing = false;
            m_status->showMessage(QStringLiteral("Le note sono di nuovo salvate"));
        }
        return;
    }
    // Starting a running timer would begin its interval again, so flushes coming from typing would
    // keep putting the retry off.
    if (!m_retry.isActive())
        m_retry.start();
    if (m_failing)
        return;
    m_failing = true;
    // Said after the command under way: a lesson being opened or closed is
    // never held up by a modal box.
    if (!m_reportQueued) {
        // Failing, recovering and failing again before the event loop runs still queues a single
        // report.
        m_reportQueued = true;
        QMetaObject::invokeMethod(this, &LessonNotes::reportProblem, Qt::QueuedConnection);
    }
}

void LessonNotes::reportProblem()
{
    // Cleared before the box opens, so that a new failure after a recovery can queue its own
    // report. If the notes were saved while this call waited, nothing is said.
    m_reportQueued = false;
    if (!m_failing || m_ended)
        return;
    TApplication::showException(m_problem
                                + QStringLiteral("\n\nLe note restano in memoria: saranno salvate appena "
                                                 "possibile, e la barra di stato lo dirà."));
}

QStringList LessonNotes::fallbackFolders()
{
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset or relative value, or a folder that does not exist, is passed over, leaving the
    // home folder alone.
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        folders << QDir::cleanPath(runtime);
    folders << QDir::homePath();
    return folders;
}

QString LessonNotes::writeCopy(const QString &lesson, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Both values go in with one arg() call, so a "%2" inside a lesson's name is kept as text.
    const QString stem = QStringLiteral("parvolino-note-%1-%2")
                             .arg(NotesStore::displayName(lesson),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    for (const QString &folder : fallbackFolders()) {
        for (int n = 1; n <= 20; ++n) {
            const QString file = folder + QLatin1Char('/') + stem
                                 + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".txt");
            const QByteArray name = QFile::encodeName(file);
            // A new file, the user's alone; never one already there.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                // A taken name leads to the next number, "-2" up to "-20"; another error means
                // this folder will not do, and the next one is tried.
                if (errno == EEXIST)
                    continue;
                break;
            }
            qsizetype done = 0;
            // write() may take only part of the bytes, so the loop continues from where it
            // stopped. An empty text skips the loop and still counts as whole.
            while (done < bytes.size()) {
                const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    break;
                done += w;
            }
            const bool whole = done == bytes.size() && ::fsync(fd) == 0;
            // close() stands first so that the descriptor is released even when the copy is
            // incomplete; an incomplete file is then removed before the next folder is tried.
            if (::close(fd) == 0 && whole)
                return file;
            ::unlink(name.constData());
            break;
        }
    }
    return QString();
}

QMap<QString, QString> LessonNotes::writeCopies()
{
    QMap<QString, QString> copies;
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
        // A text already copied is not copied again.
        const auto done = m_copies.constFind(it.key());
        // Choosing to stay and then leaving again with the same text names the same file, unless
        // it has been deleted meanwhile.
        if (done != m_copies.cend() && done->text == it->text && QFileInfo::exists(done->file)) {
            copies.insert(it.key(), done->file);
            continue;
        }
        const QString file = writeCopy(it->lesson, it->text);
        if (!file.isEmpty())
            m_copies.insert(it.key(), Copy{it->text, file});
        // An empty path is entered too, which is how the callers learn that no folder took this
        // text.
        copies.insert(it.key(), file);
    }
    return copies;
}

bool LessonNotes::readyToLeave(QWidget *parent)
{
    if (m_ended)
        return true;
    // A second close while the question is open waits for its answer.
    if (m_asking)
        return false;
    m_timer.stop();
    if (writeUnsaved()) {
        m_ended = true;
        m_retry.stop();
        return true;
    }
    // The box below tells of the failure, so flush() must not queue a report of its own, yet a
    // later success is still announced.
    m_failing = true;
    const QMap<QString, QString> copies = writeCopies();
    QStringList written;
    bool allCopied = true;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        if (it->isEmpty())
            allCopied = false;
        else
            written << *it;
    }
    QStringList problems;
    // Three lessons failing for the same reason give one line.
    for (const Unsaved &u : std::as_const(m_unsaved))
        if (!problems.contains(u.problem))
            problems << u.problem;
    QString text = QStringLiteral("Le note non si possono salvare.\n\n") + problems.join(QLatin1Char('\n'));
    if (!written.isEmpty())
        text += QStringLiteral("\n\nUna copia è in:\n") + written.join(QLatin1Char('\n'));
    if (!allCopied)
        text += written.isEmpty() ? QStringLiteral("\n\nNon è stato possibile scriverne una copia altrove.")
                                  : QStringLiteral("\n\nDi alcune non è stato possibile scrivere una copia.");
    text += QStringLiteral("\n\nUscire senza salvare le note?");
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("NotesNotKept"));
    QPushButton *leave = box.addButton(QStringLiteral("Esci senza salvarle"), QMessageBox::DestructiveRole);
    QPushButton *stay = box.addButton(QStringLiteral("Resta"), QMessageBox::RejectRole);
    // Enter and Esc both mean staying, so leaving without the notes takes a deliberate choice.
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    m_asking = true;
    // exec() runs an event loop: retries can still fire, and keepForEnd() can set m_ended, before
    // it returns.
    box.exec();
    m_asking = false;
    // A termination signal while the box was open has ended everything.
    if (m_ended || TApplication::Terminated() || box.clickedButton() != leave) {
        // The quiet timer was stopped on entry, so without this the pending texts would wait for
        // the next edit or table change.
        if (!m_ended && !m_retry.isActive())
            m_retry.start();
        return false;
    }
    m_ended = true;
    m_retry.stop();
    return true;
}

void LessonNotes::keepForEnd()
{
    if (m_ended)
        return;
    m_timer.stop();
    m_retry.stop();
    if (!writeUnsaved()) {
        const QMap<QString, QString> copies = writeCopies();
        for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
            // The copies carry the keys of m_unsaved, so the lookup finds the text's lesson and
            // the reason its write failed.
            const Unsaved unsaved = m_unsaved.value(it.key());
            const QString name = NotesStore::displayName(unsaved.lesson);
            const QString line = it->isEmpty()
                                     ? QStringLiteral("parvolino: le note \"%1\" non si possono salvare da nessuna "
                                                      "parte e vanno perse (%2)")
                                           .arg(name, unsaved.problem)
                                     : QStringLiteral("parvolino: le note \"%1\" non si possono salvare (%2); "
                                                      "sono in %3")
                                           .arg(name, unsaved.problem, *it);
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        }
        std::fflush(stderr);
    }
    // Set last, once the texts are written or reported; the table closing afterwards then makes
    // flush() return at once.
    m_ended = true;
}
