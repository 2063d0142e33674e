/*
 * Holds settings as a sorted map of joined keys, filled once by load() in the constructor and
 * written back whole on each change. OpenKey() sets the prefix that settingsKey() puts before
 * section and name, so it has to come before the calls that rely on that key. load() ends in one
 * of three ways: values in the map, an empty map (no file, or one moved away by setAside()), or a
 * reason in m_readError. That reason is the shared guard: checkReadable() turns it into an
 * exception for readers, and save() refuses to write while it stands.
 */
#include "TRegistry.h"

#include "ERegistryException.h"
#include "IniTextFormat.h"
#include "ESaveError.h"
#include "PrivateFolder.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Settings keys use '/' between their parts; the registry's paths use '\'.
QString normalizedPath(QString path)
{
    // Dropping empty parts gives one spelling per key: "\Software\\VP\" and "Software/VP" both
    // become "Software/VP".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

QString joinKey(const QString &a, const QString &b)
{
    // An empty part adds no separator, so a value directly under the current key is
    // "Software/VP/Height" and not "Software/VP//Height".
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('/') + b;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The system's reason for a failure, in the user's words.
QString reasonFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case ENOSPC:
        return QStringLiteral("il disco è pieno");
    case EDQUOT:
        return QStringLiteral("lo spazio concesso sul disco è esaurito");
    case EISDIR:
        return QStringLiteral("al suo posto c'è una cartella");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case ENOENT:
        return QStringLiteral("la cartella non esiste");
    case ENAMETOOLONG:
        return QStringLiteral("il percorso è troppo lungo");
    case EFBIG:
        return QStringLiteral("il file supera la dimensione consentita");
    case EIO:
        return QStringLiteral("errore del disco");
    default:
        return QStringLiteral("errore di sistema %1 (%2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

[[noreturn]] void cannotSave(const QString &fileName, const QString &reason)
{
    throw ERegistryException(
        QStringLiteral("Impossibile salvare le impostazioni in %1: %2").arg(native(fileName), reason));
}

// Replaces the file with bytes, whole or not at all, through the program's
// one safe writer: a settings file that is a symbolic link stays a link and
// its target gets the values. A file that its owner made read-only is left
// alone.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    const QFileInfo info(fileName);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // stat() follows links, so the checks below judge the file a link leads to, not the link.
    struct stat st{};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        cannotSave(fileName, reasonFor(EISDIR));
    // Replacing a file takes write permission on its folder only, so a read-only file has to be
    // refused here. AT_EACCESS asks for the effective user, the one the write will run as.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        cannotSave(fileName, QStringLiteral("il file non si può modificare (%1)").arg(reasonFor(errno)));
    if (!exists) {
        if (const int error = PrivateFolder::make(info.absolutePath())) {
            cannotSave(fileName, QStringLiteral("la cartella %1 non si può creare (%2)")
                                     .arg(native(info.absolutePath()), reasonFor(error)));
        }
    }
    try {
        // A new file is the user's alone; a replaced one keeps its mode.
        SafeFileWriter::write(fileName, bytes, 0600);
    } catch (const ESaveError &e) {
        // A system error of 0 means the writer has no errno to report, so its own reason text is
        // used.
        cannotSave(fileName, e.systemError() != 0 ? reasonFor(e.systemError()) : e.reason());
    }
}
} // namespace

TRegistry::TRegistry()
    : TRegistry(defaultFileName())
{
}

TRegistry::TRegistry(const QString &fileName)
    : m_fileName(fileName)
{
    load();
}

TRegistry::~TRegistry() = default;

QString TRegistry::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/registry.conf");
}

void TRegistry::load()
{
    const QByteArray path = QFile::encodeName(m_fileName);
    struct stat st{};
    // ENOENT and ENOTDIR leave m_readError empty, so the store starts empty and may still be
    // saved; any other error blocks both reading and saving.
    if (::stat(path.constData(), &st) != 0) {
        // No file yet (or no folder for it): nothing has been saved.
        if (errno != ENOENT && errno != ENOTDIR)
            m_readError = reasonFor(errno);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        m_readError = reasonFor(EISDIR);
        return;
    }
    // A pipe or a device could block for ever, or never end.
    if (!S_ISREG(st.st_mode)) {
        m_readError = QStringLiteral("non è un file regolare");
        return;
    }
    if (st.st_size > MaxFileSize) {
        setAside(QStringLiteral("troppo grande (%1 byte)").arg(qint64(st.st_size)));
        return;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_readError = reasonFor(errno);
        return;
    }
    // One byte past the limit tells a file that grew meanwhile.
    QByteArray data(MaxFileSize + 1, Qt::Uninitialized);
    qsizetype got = 0;
    // read() may return fewer bytes than asked or be interrupted by a signal, so it is repeated
    // until end of file or a full buffer. A file of exactly 65536 bytes passes; a 65537th byte
    // makes got exceed the limit.
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The reason is taken before close(), which may change errno.
            m_readError = reasonFor(errno);
            ::close(fd);
            return;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    data.truncate(got);
    if (got > MaxFileSize) {
        setAside(QStringLiteral("troppo grande"));
        return;
    }
    if (!IniTextFormat::parse(data, m_values)) {
        // Drops anything parse() may have stored before it failed, so the store starts empty.
        m_values.clear();
        setAside(QStringLiteral("danneggiato"));
    }
}

void TRegistry::setAside(const QString &fault)
{
    const QString base = m_fileName + QStringLiteral(".danneggiato");
    QString aside = base;
    // exists() follows links and is false for a dangling one; isSymLink() catches that case, since
    // rename() would overwrite the link. The names tried end in ".danneggiato", then
    // ".danneggiato-2", ".danneggiato-3" and so on.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (::rename(QFile::encodeName(m_fileName).constData(), QFile::encodeName(aside).constData()) != 0) {
        // With the file still in its place, m_readError keeps save() from writing over it.
        m_readError = QStringLiteral("il file è %1 e non si può mettere da parte (%2)").arg(fault, reasonFor(errno));
        return;
    }
    m_setAside = aside;
    m_notice = QStringLiteral("Il file delle impostazioni %1 era %2: è stato rinominato in %3 e al suo posto "
                              "ne viene scritto uno nuovo.")
                   .arg(native(m_fileName), fault, native(aside));
}

void TRegistry::OpenKey(const QString &keyPath)
{
    // The path replaces the current key and is not taken relative to it.
    m_key = normalizedPath(keyPath);
}

QString TRegistry::settingsKey(const QString &section, const QString &name) const
{
    // Only the section is normalized; the name goes in as given, separators included.
    return joinKey(joinKey(m_key, normalizedPath(section)), name);
}

void TRegistry::checkReadable() const
{
    if (!m_readError.isEmpty()) {
        throw ERegistryException(QStringLiteral("Impossibile leggere le impostazioni da %1: %2")
                                     .arg(native(m_fileName), m_readError));
    }
}

bool TRegistry::SectionExists(const QString &section) const
{
    checkReadable();
    const QString group = joinKey(m_key, normalizedPath(section));
    if (group.isEmpty())
        return !m_values.isEmpty();
    // The closing '/' keeps "PNL_UNIT" from matching a key of "PNL_UNIT2".
    const QString prefix = group + QLatin1Char('/');
    // The map is sorted, so if any key starts with the prefix, the first key not below it does;
    // one lookup is enough.
    const auto it = m_values.lowerBound(prefix);
    return it != m_values.cend() && it.key().startsWith(prefix);
}

bool TRegistry::ValueExists(const QString &section, const QString &name) const
{
    checkReadable();
    return m_values.contains(settingsKey(section, name));
}

QString TRegistry::ReadString(const QString &section, const QString &name) const
{
    checkReadable();
    const QVariant value = m_values.value(settingsKey(section, name));
    if (!value.isValid())
        return QString();
    if (value.typeId() != QMetaType::QString) {
        throw ERegistryException(
            QStringLiteral("Il valore \"%1\" in %2 non è un testo")
                .arg(settingsKey(section, name), native(m_fileName)));
    }
    return value.toString();
}

void TRegistry::WriteString(const QString &section, const QString &name, const QString &value)
{
    // The map changes before the file does: if save() throws, the value stays and goes out with
    // the next save that succeeds.
    m_values.insert(settingsKey(section, name), value);
    save();
}

void TRegistry::WriteStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    if (values.isEmpty())
        return;
    // When a name comes twice, the later value wins.
    for (const auto &[name, value] : values)
        m_values.insert(settingsKey(section, name), value);
    save();
}

void TRegistry::DeleteValue(const QString &section, const QString &name)
{
    // Removing a missing value changes nothing in the map, but the file is still written.
    m_values.remove(settingsKey(section, name));
    save();
}

void TRegistry::save()
{
    // What could not be read is not written over.
    if (!m_readError.isEmpty())
        cannotSave(m_fileName, m_readError);
    // The whole map is written, so values that were loaded and never touched are kept in the file.
    writeFile(m_fileName, IniTextFormat::text(m_values));
}
