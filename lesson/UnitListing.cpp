#include "UnitListing.h"

#include "EInOutError.h"
#include "EightBitText.h"
#include "TListBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr char ControlZ = 26;

// Ends the list's update however the load ends, so a failed load does not
// leave the list frozen.
class UpdateGuard
{
public:
    explicit UpdateGuard(TListBox *list) : m_list(list) { m_list->BeginUpdate(); }
    ~UpdateGuard() { m_list->EndUpdate(); }
    UpdateGuard(const UpdateGuard &) = delete;
    UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
    TListBox *m_list;
};

QString shownName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// Adds the lines of text to list, numbered from 0. With complete false the
// text was cut short by a read error: a last piece without its carriage
// return is not a whole line and is left out. Returns the lines added.
int addLines(TListBox *list, QByteArrayView text, bool complete)
{
    int number = 0;
    qsizetype pos = 0;
    const qsizetype end = text.size();
    while (pos < end) {
        const qsizetype start = pos;
        qsizetype lineEnd = text.indexOf('\r', pos);
        if (lineEnd < 0) {
            if (!complete)
                break;
            lineEnd = end;
            pos = end;
        } else {
            pos = lineEnd + 1;
            if (pos < end && text[pos] == '\n')
                ++pos;
        }
        list->Add(FormatLineNumberBytes(number), text.sliced(start, lineEnd - start));
        ++number;
    }
    return number;
}

} // namespace

QByteArray FormatLineNumberBytes(int Number)
{
    QByteArray digits = QByteArray::number(Number);
    if (digits.size() < 4)
        digits.prepend(QByteArray(4 - digits.size(), ' '));
    return '{' + digits + "} ";
}

QString FormatLineNumber(int Number)
{
    return QString::fromLatin1(FormatLineNumberBytes(Number));
}

void UnitListing::load(TListBox *list, const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return;

    list->Clear();
    QByteArray text;
    {
        const UpdateGuard update(list);
        const auto fail = [&](const QString &reason) {
            list->setUtf8(EightBitText::isValidUtf8(text));
            addLines(list, text, false);
            throw EInOutError(QStringLiteral("Cannot read the unit file \"%1\": %2").arg(shownName(fileName), reason));
        };
        // Devices, pipes and sockets may never end or block the program; a
        // Unit file is a plain file.
        if (!info.isFile())
            fail(QStringLiteral("it is not a regular file"));
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            fail(file.errorString());
        // Read to the first Ctrl+Z or the end: nothing after a Ctrl+Z counts.
        // Files under /proc and the like report no size, so read until the
        // device says it has no more.
        if (file.size() > 0)
            text.reserve(file.size());
        constexpr qsizetype Chunk = 1 << 16;
        for (;;) {
            const qsizetype had = text.size();
            text.resize(had + Chunk);
            const qint64 got = file.read(text.data() + had, Chunk);
            if (got < 0) {
                text.resize(had);
                fail(file.errorString());
            }
            text.resize(had + got);
            const qsizetype stop = text.indexOf(ControlZ, had);
            if (stop >= 0) {
                text.truncate(stop);
                break;
            }
            if (got == 0)
                break;
        }
        list->setUtf8(EightBitText::isValidUtf8(text));
        addLines(list, text, true);
    }
    const int count = list->Count();
    for (int i = 0; i < 4; ++i)
        list->Add(FormatLineNumberBytes(count + i));
}

void UnitListing::save(const TListBox *list, const QString &fileName)
{
    const auto fail = [&](const QString &reason) {
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\": %2").arg(shownName(fileName), reason));
    };
    QByteArray out;
    for (int i = 0; i < list->Count(); ++i) {
        const QByteArray item = list->ItemBytes(i);
        if (item.size() > PrefixLength)
            out.append(QByteArrayView(item).sliced(PrefixLength, qMin<qsizetype>(item.size() - PrefixLength, MaxSavedLength)));
        out.append("\r\n");
    }
    QSaveFile file(fileName);
    // Unbuffered: the whole text goes out in one write, and a refused write
    // reports the system's reason at once instead of a vague one at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    // A write that stops short (a full disk, a size limit) is retried for
    // the rest, which then fails with the system's reason.
    for (qsizetype done = 0; done < out.size();) {
        const qint64 written = file.write(out.constData() + done, out.size() - done);
        if (written <= 0) {
            const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                        : QStringLiteral("nothing could be written");
            file.cancelWriting();
            fail(reason);
        }
        done += written;
    }
    if (!file.commit())
        fail(file.errorString());
}
