/*
 * Wraps QSettings in INI format around one explicit file. RegularFile classifies the file before
 * each read or write, so a path holding anything other than a regular file is never opened. Reads
 * return the caller's fallback, and writes return false, with warnings through qWarning.
 */
#include "settings_file.h"

#include "content/regular_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

QString SettingsFile::defaultFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty organisation name becomes "Unknown Organization".
    const QString organisation = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Unknown Organization")
                                                                                : QCoreApplication::organizationName();
    return folder + u'/' + organisation + u'/' + QCoreApplication::applicationName() + QStringLiteral(".conf");
}

QString SettingsFile::notRegularMessage(const QString& file)
{
    return QStringLiteral("The settings are not kept in %1: it is not a regular file")
        .arg(QDir::toNativeSeparators(file));
}

namespace {

// Told once a run for each file.
void warnNotRegular(const QString& file)
{
    // The set lasts the whole run: a file that stays irregular is warned about once, yet each
    // later call still returns the fallback or false.
    static QSet<QString> told;
    if (!told.contains(file)) {
        told.insert(file);
        qWarning().noquote() << SettingsFile::notRegularMessage(file);
    }
}

} // namespace

QVariant SettingsFile::value(const QString& key, const QVariant& fallback, const QString& file)
{
    switch (RegularFile::kindOf(file)) {
    case RegularFile::Kind::Missing:
        // A missing file is the normal first-run case, so it gives the fallback with no warning.
        return fallback;
    case RegularFile::Kind::Other:
        warnNotRegular(file);
        return fallback;
    case RegularFile::Kind::Regular:
        break;
    }
    // Only this file: no fallbacks to the organisation's or the system's files.
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(key, fallback);
}

bool SettingsFile::setValue(const QString& key, const QVariant& value, const QString& file)
{
    // A missing file is allowed here: QSettings creates it when it syncs.
    if (RegularFile::kindOf(file) == RegularFile::Kind::Other) {
        warnNotRegular(file);
        return false;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
    // Flushes now so status() reports the result of this write.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning().noquote()
            << QStringLiteral("The settings could not be kept in %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}
