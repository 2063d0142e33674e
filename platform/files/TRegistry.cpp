#include "TRegistry.h"

#include "ERegistryException.h"
#include "IniTextFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Settings keys use '/' between their parts; the registry's paths use '\'.
QString normalizedPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

QString joinKey(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('/') + b;
}
} // namespace

TRegistry::TRegistry()
    : TRegistry(defaultFileName())
{
}

TRegistry::TRegistry(const QString &fileName)
    : m_fileName(fileName)
    , m_settings(std::make_unique<QSettings>(fileName, IniTextFormat::format()))
{
}

TRegistry::~TRegistry() = default;

QString TRegistry::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/registry.conf");
}

void TRegistry::OpenKey(const QString &keyPath)
{
    m_key = normalizedPath(keyPath);
}

QString TRegistry::settingsKey(const QString &section, const QString &name) const
{
    return joinKey(joinKey(m_key, normalizedPath(section)), name);
}

void TRegistry::checkReadable() const
{
    if (m_settings->status() == QSettings::AccessError) {
        throw ERegistryException(
            QStringLiteral("Impossibile leggere le impostazioni da %1: il file non si può aprire")
                .arg(QDir::toNativeSeparators(m_fileName)));
    }
}

bool TRegistry::SectionExists(const QString &section) const
{
    checkReadable();
    const QString group = joinKey(m_key, normalizedPath(section));
    if (group.isEmpty())
        return !m_settings->allKeys().isEmpty();
    m_settings->beginGroup(group);
    const bool any = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return any;
}

bool TRegistry::ValueExists(const QString &section, const QString &name) const
{
    checkReadable();
    return m_settings->contains(settingsKey(section, name));
}

QString TRegistry::ReadString(const QString &section, const QString &name) const
{
    checkReadable();
    const QVariant value = m_settings->value(settingsKey(section, name));
    if (!value.isValid())
        return QString();
    if (value.typeId() != QMetaType::QString) {
        throw ERegistryException(
            QStringLiteral("Il valore \"%1\" in %2 non è un testo")
                .arg(settingsKey(section, name), QDir::toNativeSeparators(m_fileName)));
    }
    return value.toString();
}

void TRegistry::WriteString(const QString &section, const QString &name, const QString &value)
{
    m_settings->setValue(settingsKey(section, name), value);
    flush(settingsKey(section, name));
}

void TRegistry::WriteStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    if (values.isEmpty())
        return;
    for (const auto &[name, value] : values)
        m_settings->setValue(settingsKey(section, name), value);
    flush(settingsKey(section, values.first().first));
}

void TRegistry::DeleteValue(const QString &section, const QString &name)
{
    m_settings->remove(settingsKey(section, name));
    flush(settingsKey(section, name));
}

void TRegistry::flush(const QString &what)
{
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return;
    QString reason;
    const QFileInfo info(m_fileName);
    if (info.isDir())
        reason = QStringLiteral("al suo posto c'è una cartella");
    else if (m_settings->status() == QSettings::FormatError)
        reason = QStringLiteral("il file non è un file di impostazioni valido");
    else
        reason = QStringLiteral("il file non si può scrivere");
    throw ERegistryException(QStringLiteral("Impossibile salvare le impostazioni in %1 (%2): %3")
                                 .arg(QDir::toNativeSeparators(m_fileName), what, reason));
}
