#include "UnitListing.h"

#include "CaselessPath.h"
#include "EInOutError.h"
#include "ReadingLimit.h"
#include "SystemErrorText.h"
#include "TListBox.h"
#include "UnitFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void UnitListing::load(TListBox *list, const QString &name, int codePage)
{
    // The lesson names its Unit file; the disk may spell it in another case.
    const QString fileName = CaselessPath::resolve(name);
    const QByteArray nativeName = QFile::encodeName(fileName);
    const auto fail = [&](const QString &reason) {
        throw EInOutError(UnitFileReader::readErrorMessage(fileName, reason));
    };
    struct stat entry{};
    if (::lstat(nativeName.constData(), &entry) != 0) {
        // Nothing of that name: the lesson has no Unit file, and an earlier
        // listing stays. Anything else that hides the file is reported.
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        const int error = errno;
        list->Clear();
        fail(SystemErrorText::describe(error));
    }

    list->Clear();
    {
        const UpdateGuard update(list);
        // The entry itself, or what a symbolic link leads to. Devices, pipes
        // and sockets may never end or may block the program; a Unit file is
        // a plain file, and it is opened without waiting in case it has just
        // been swapped for one.
        struct stat target{};
        if (::stat(nativeName.constData(), &target) != 0)
            fail(errno == ENOENT ? QStringLiteral("il collegamento simbolico rimanda a un file che non esiste")
                                 : SystemErrorText::describe(errno));
        if (!S_ISREG(target.st_mode))
            fail(SystemErrorText::notAPlainFile(target.st_mode));
        const int fd = ::open(nativeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            fail(SystemErrorText::describe(errno));
        if (::fstat(fd, &target) != 0 || !S_ISREG(target.st_mode)) {
            ::close(fd);
            fail(SystemErrorText::notAPlainFile(target.st_mode));
        }
        // The listing holds the file's bytes and a prefix per line: a file far
        // larger than a lesson's, or than the memory left, is not read at all.
        const QString tooLarge = ReadingLimit::refusal(QStringLiteral("il file"), qint64(target.st_size),
                                                       ReadingLimit::kLargestUnit, qint64(target.st_size) * 2);
        if (!tooLarge.isEmpty()) {
            ::close(fd);
            fail(tooLarge);
        }
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            fail(file.errorString());
        }

        // Room for the whole listing at once: the file's bytes, a prefix per
        // line, and lines of 16 bytes on average. Room not used costs nothing.
        const qsizetype size = file.size();
        if (size > 0 && size < (qsizetype(1) << 30))
            list->reserve(int(size / 16) + 8, size + size / 2 + 64);

        UnitFileReader reader([list](int number, QByteArrayView line) {
            char prefix[PrefixCapacity];
            list->Add(QByteArrayView(prefix, formatPrefix(prefix, number)), line);
        });
        // Text that is not UTF-8 is in the lesson table's code page, or in
        // Windows-1252 when the table names none.
        list->setCodePage(codePage);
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
