/*
 * Reads a dBASE or FoxPro table and its memo file whole into memory, then walks the records by
 * index. Open and Refresh both go through readFiles, which builds a fresh DbfTable or throws
 * before any member changes, so a failed read leaves the object as it was. The record index, the
 * two end flags and the column numbers in the cached field objects must agree with the loaded
 * table. They are therefore brought up to date before a signal goes out, and a slot sees a
 * finished state.
 */
#include "TTable.h"

#include "CaselessPath.h"
#include "DbfFile.h"
#include "DbfTable.h"
#include "EDatabaseError.h"
#include "SystemErrorText.h"
#include "ReadingLimit.h"
#include "TField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString readFailure(const QString &path, const QString &fault)
{
    return DbfFile::openFailure(path, fault);
}

// Reads the plain file at path whole, no larger than `largest`. Anything
// else (missing, a folder, a pipe, a device, too large, unreadable) returns
// false with the reason in Italian, `what` naming the file in it. A pipe or a
// device put in the file's place meanwhile is never waited on: the file is
// opened without blocking and looked at again once open.
bool readWhole(const QString &path, const QString &what, qint64 largest, QByteArray *bytes, QString *reason)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st{};
    if (::stat(native.constData(), &st) != 0) {
        // Kept aside because the lstat call below can overwrite errno.
        const int error = errno;
        struct stat link{};
        // stat follows links and lstat does not, so a name that fails the first with ENOENT but
        // passes the second is a link whose target is gone.
        if (error == ENOENT && ::lstat(native.constData(), &link) == 0)
            *reason = QStringLiteral("%1 è un collegamento simbolico a un file che non esiste").arg(what);
        else if (error == ENOENT || error == ENOTDIR)
            *reason = QStringLiteral("%1 non esiste").arg(what);
        else
            *reason = QStringLiteral("%1 non si può leggere (%2)").arg(what, SystemErrorText::describe(error));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = QStringLiteral("%1 %2").arg(what, SystemErrorText::notAPlainFile(st.st_mode));
        return false;
    }
    *reason = ReadingLimit::refusal(what, qint64(st.st_size), largest, qint64(st.st_size));
    // An empty refusal means that the size is acceptable. The same test runs again after the open,
    // since the path may lead to another file by then.
    if (!reason->isEmpty())
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = QStringLiteral("%1 non si può leggere (%2)").arg(what, SystemErrorText::describe(errno));
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *reason = QStringLiteral("%1 %2").arg(what, SystemErrorText::notAPlainFile(st.st_mode));
        return false;
    }
    *reason = ReadingLimit::refusal(what, qint64(st.st_size), largest, qint64(st.st_size));
    if (!reason->isEmpty()) {
        ::close(fd);
        return false;
    }
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on every later return; up to
    // here each failing branch closes it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = QStringLiteral("%1 non si può leggere (%2)").arg(what, file.errorString());
        return false;
    }
    // Never more than the limit, should the file grow while it is read.
    bytes->clear();
    // Only a hint for the allocation: the loop below reads to the end of the file, wherever that
    // is by then.
    bytes->reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            *reason = QStringLiteral("%1 non si può leggere (%2)").arg(what, file.errorString());
            return false;
        }
        if (got == 0)
            break;
        // Tested before the append, so the result never exceeds the limit: with a limit of 100000,
        // a first block of 65536 passes and a second full one, making 131072, is refused.
        if (bytes->size() + got > largest) {
            *reason = ReadingLimit::refusal(what, largest + 1, largest, largest + 1, -1);
            return false;
        }
        bytes->append(buffer, qsizetype(got));
    }
    return true;
}

// Finds name in dir whatever the letter case, an exact match first. Anything
// of that name counts, so that a memo file that is a folder or a pipe is
// reported as such rather than as missing.
QString findCaseless(const QString &dir, const QString &name)
{
    const QString path = CaselessPath::resolve(QDir(dir).filePath(name));
    struct stat st{};
    // lstat also succeeds on a link without a target, so readWhole gets the chance to name that
    // fault. An empty result means that nothing has this name.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? path : QString();
}

// Picks the memo layout from the first byte of the table; a version not listed, or the 0 passed
// for an empty file, counts as DBase4.
DbfMemoFile::Kind expectedMemoKind(char version)
{
    // Where char is signed, 0x83 would arrive as -125 and match no case without the cast.
    switch (quint8(version)) {
    case 0x83:
    case 0x03: return DbfMemoFile::DBase3;
    case 0xF5:
    case 0xFB:
    case 0x30:
    case 0x31:
    case 0x32: return DbfMemoFile::FoxPro;
    default: return DbfMemoFile::DBase4;
    }
}

} // namespace

TTable::TTable(QObject *parent)
    : QObject(parent)
{
}

// Defined here, where DbfTable and TField are complete types; the header only declares them, and
// unique_ptr needs the full type to delete them.
TTable::~TTable() = default;

QString TTable::filePath() const
{
    return filePath(m_databaseName, m_tableName);
}

// Joins folder and name: "/corsi/" and "lez1" give "/corsi/lez1.dbf". An absolute table name
// ignores the folder, and any extension counts, so "lez1.v2" gets no ".dbf".
QString TTable::filePath(const QString &databaseName, const QString &tableName)
{
    QString name = tableName;
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1String(".dbf");
    if (QFileInfo(name).isAbsolute())
        return name;
    QString folder = databaseName;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    // Chopping the slash off the root folder "/" leaves nothing, so it is put back here; with no
    // folder given, the name stays relative.
    if (folder.isEmpty())
        return databaseName.isEmpty() ? name : QLatin1Char('/') + name;
    return folder + QLatin1Char('/') + name;
}

// Takes effect at the next Open or Refresh; a table already open is not checked again.
void TTable::setRequirements(bool records, const QStringList &fields)
{
    m_requireRecords = records;
    m_requiredFields = fields;
}

void TTable::Open()
{
    if (Active())
        return;
    m_data = readFiles(filePath());
    // Field objects handed out earlier outlive Close, so each is pointed at its column in the new
    // table.
    for (auto &entry : m_fields)
        entry.second->m_column = m_data->fieldIndex(entry.second->m_name);
    m_recNo = m_data->recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_data->recordCount() == 0;
    emit activeChanged(true);
    emit recordChanged();
}

void TTable::Refresh()
{
    if (!Active())
        return;
    // Read whole before anything changes: a table that cannot be read now
    // (being written, say) leaves the one shown as it was.
    m_data = readFiles(filePath());
    for (auto &entry : m_fields)
        entry.second->m_column = m_data->fieldIndex(entry.second->m_name);
    const int count = m_data->recordCount();
    // The index is clamped to the new size: standing on index 7 when only 5 records remain gives
    // index 4. An index of -1, left by an empty table, becomes 0 once there are records.
    m_recNo = count > 0 ? qBound(0, m_recNo, count - 1) : -1;
    // An end flag survives only if the record still stands at that end: Eof set on the last of 5
    // records is dropped when the table grows to 6.
    m_bof = count == 0 || (m_bof && m_recNo == 0);
    m_eof = count == 0 || (m_eof && m_recNo == count - 1);
    emit recordChanged();
    emit refreshed();
}

std::unique_ptr<DbfTable> TTable::readFiles(const QString &path) const
{
    if (m_tableType == ttParadox || m_tableType == ttASCII)
        throw EDatabaseError(readFailure(path, QStringLiteral("sono lette solo tabelle dBASE e FoxPro")));

    QByteArray bytes;
    QString reason;
    if (!readWhole(path, QStringLiteral("il file"), ReadingLimit::kLargestTable, &bytes, &reason))
        throw EDatabaseError(readFailure(path, reason));

    // The memo file that the table's version calls for, found whatever the
    // case of its name; a FoxPro .fpt beside a dBASE table is read too.
    const DbfMemoFile::Kind expected = expectedMemoKind(bytes.isEmpty() ? 0 : bytes.at(0));
    const QFileInfo info(path);
    // Only the last extension is cut off, so "lez.1.dbf" looks for "lez.1.dbt".
    const QString base = info.completeBaseName();
    const QString dbt = findCaseless(info.path(), base + QLatin1String(".dbt"));
    const QString fpt = findCaseless(info.path(), base + QLatin1String(".fpt"));
    QString memoPath;
    DbfMemoFile::Kind kind = expected;
    // The expected extension wins when both files exist. When only the other one does, kind
    // follows the file found, not the table's version, so that the memo is read by its own layout.
    if (expected == DbfMemoFile::FoxPro) {
        memoPath = !fpt.isEmpty() ? fpt : dbt;
        if (fpt.isEmpty() && !dbt.isEmpty())
            kind = DbfMemoFile::DBase4;
    } else {
        memoPath = !dbt.isEmpty() ? dbt : fpt;
        if (dbt.isEmpty() && !fpt.isEmpty())
            kind = DbfMemoFile::FoxPro;
    }

    QByteArray memoBytes;
    bool haveMemo = false;
    if (!memoPath.isEmpty()) {
        haveMemo = readWhole(memoPath, QStringLiteral("il file memo %1").arg(memoPath), ReadingLimit::kLargestMemo,
                             &memoBytes, &reason);
        // A memo file that cannot be read matters only to a table with memo
        // fields (a damaged table says its own fault first).
        if (!haveMemo && DbfFile(bytes, path).hasMemoFields())
            throw EDatabaseError(readFailure(path, reason));
    } else {
        // No memo file was found, but DbfTable still receives the path where one was expected.
        memoPath = info.path() + QLatin1Char('/') + base
                   + (expected == DbfMemoFile::FoxPro ? QLatin1String(".fpt") : QLatin1String(".dbt"));
    }

    // The null pointer keeps a memo file that was not read distinct from one that is empty.
    auto data = std::make_unique<DbfTable>(bytes, haveMemo ? &memoBytes : nullptr, path, memoPath, kind);
    if (m_requireRecords && data->recordCount() == 0)
        throw EDatabaseError(readFailure(
            path, QStringLiteral("la tabella non ha nessun record, e una lezione ha almeno un passo")));
    for (const QString &field : m_requiredFields)
        if (data->fieldIndex(field) < 0)
            throw EDatabaseError(readFailure(
                path, QStringLiteral("la tabella non ha il campo %1, che ogni lezione deve avere").arg(field)));
    return data;
}

void TTable::Close()
{
    if (!Active())
        return;
    // From here on Active is false. The field objects are kept and only lose their column, so
    // references held by callers stay valid.
    m_data.reset();
    for (auto &entry : m_fields)
        entry.second->m_column = -1;
    m_recNo = -1;
    m_bof = true;
    m_eof = true;
    emit activeChanged(false);
    emit recordChanged();
}

int TTable::codePage() const
{
    return m_data ? m_data->codePage() : 0;
}

int TTable::RecordCount() const
{
    return m_data ? m_data->recordCount() : 0;
}

void TTable::moveTo(int index)
{
    // Staying on the same record raises no signal. Callers set the end flags before calling, so
    // slots of recordChanged see them already updated.
    if (index == m_recNo)
        return;
    m_recNo = index;
    emit recordChanged();
}

void TTable::First()
{
    if (!Active())
        return;
    m_bof = true;
    m_eof = RecordCount() == 0;
    moveTo(RecordCount() > 0 ? 0 : -1);
}

void TTable::Last()
{
    if (!Active())
        return;
    m_eof = true;
    m_bof = RecordCount() == 0;
    // For an empty table this is -1, the index it already has, so nothing is signalled.
    moveTo(RecordCount() - 1);
}

void TTable::Next()
{
    if (!Active())
        return;
    // Eof is set only by trying to go past the last record: with 3 records, the third Next after
    // First sets it and stays on index 2. A loop until Eof thus visits the last record too.
    if (m_recNo + 1 >= RecordCount()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    m_eof = false;
    moveTo(m_recNo + 1);
}

void TTable::Prior()
{
    if (!Active())
        return;
    // Likewise Bof is set when Prior is called on the first record, not on arriving there.
    if (m_recNo <= 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    m_eof = false;
    moveTo(m_recNo - 1);
}

void TTable::setRecNo(int value)
{
    if (!Active() || RecordCount() == 0)
        return;
    // With 10 records, 0 gives index 0 and 99 gives index 9. Both flags are cleared even when the
    // move lands on an end.
    const int index = qBound(0, value - 1, RecordCount() - 1);
    m_bof = false;
    m_eof = false;
    moveTo(index);
}

TField *TTable::fieldObject(int column)
{
    const QString name = m_data->fieldName(column);
    const QString key = name.toUpper();
    // One object per upper-case name, created on first request. Its column needs setting only
    // then, because Open, Refresh and Close update the existing ones.
    auto it = m_fields.find(key);
    if (it == m_fields.end()) {
        it = m_fields.emplace(key, std::unique_ptr<TField>(new TField(this, name))).first;
        it->second->m_column = column;
    }
    return it->second.get();
}

TField *TTable::FindField(const QString &name)
{
    if (!Active())
        return nullptr;
    // The open table is asked first, since m_fields may still hold a field that only an earlier
    // table had.
    const int column = m_data->fieldIndex(name);
    if (column < 0)
        return nullptr;
    return fieldObject(column);
}

TField &TTable::FieldByName(const QString &name)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_tableName));
    TField *field = FindField(name);
    if (!field)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_tableName, name));
    return *field;
}

QStringList TTable::FieldTexts(const QString &name) const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_tableName));
    const int column = m_data->fieldIndex(name);
    if (column < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_tableName, name));
    QStringList texts;
    const int count = m_data->recordCount();
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts << m_data->text(i, column);
    return texts;
}

QStringList TTable::FieldNames() const
{
    QStringList names;
    if (m_data)
        for (int i = 0; i < m_data->fieldCount(); ++i)
            names << m_data->fieldName(i);
    return names;
}
