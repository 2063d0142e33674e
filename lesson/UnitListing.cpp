#include "UnitListing.h"

#include "CaselessPath.h"
#include "EInOutError.h"
#include "TListBox.h"
#include "UnitFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>

namespace {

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

// Writes the prefix of number into out, which holds at least PrefixCapacity
// bytes; returns its length.
constexpr int PrefixCapacity = 16;
int formatPrefix(char *out, int number)
{
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    const int length = int(result.ptr - digits);
    int k = 0;
    out[k++] = '{';
    for (int pad = length; pad < 4; ++pad)
        out[k++] = ' ';
    for (int d = 0; d < length; ++d)
        out[k++] = digits[d];
    out[k++] = '}';
    out[k++] = ' ';
    return k;
}

} // namespace

QByteArray FormatLineNumberBytes(int Number)
{
    char prefix[PrefixCapacity];
    return QByteArray(prefix, formatPrefix(prefix, Number));
}

QString FormatLineNumber(int Number)
{
    return QString::fromLatin1(FormatLineNumberBytes(Number));
}

void UnitListing::load(TListBox *list, const QString &name)
{
    // The lesson names its Unit file; the disk may spell it in another case.
    const QString fileName = CaselessPath::resolve(name);
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return;

    list->Clear();
    {
        const UpdateGuard update(list);
        const auto fail = [&](const QString &reason) {
            throw EInOutError(UnitFileReader::readErrorMessage(fileName, reason));
        };
        // Devices, pipes and sockets may never end or may block the program;
        // a Unit file is a plain file.
        if (!info.isFile())
            fail(QStringLiteral("it is not a regular file"));
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail(file.errorString());

        // Room for the whole listing at once: the file's bytes, a prefix per
        // line, and lines of 16 bytes on average. Room not used costs nothing.
        const qsizetype size = file.size();
        if (size > 0 && size < (qsizetype(1) << 30))
            list->reserve(int(size / 16) + 8, size + size / 2 + 64);

        UnitFileReader reader([list](int number, QByteArrayView line) {
            char prefix[PrefixCapacity];
            list->Add(QByteArrayView(prefix, formatPrefix(prefix, number)), line);
        });
        try {
            reader.read(&file, fileName);
        } catch (...) {
            list->setUtf8(reader.isValidUtf8());
            throw;
        }
        list->setUtf8(reader.isValidUtf8());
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
