#include "geometry_store.h"

#include "content/regular_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString GeometryStore::defaultFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organisation = QCoreApplication::organizationName().isEmpty()
        ? QStringLiteral("Unknown Organization")
        : QCoreApplication::organizationName();
    return folder + u'/' + organisation + u'/' + QCoreApplication::applicationName() + QStringLiteral(".conf");
}

QString GeometryStore::notRegularMessage(const QString& file)
{
    return QStringLiteral("The window's place is not kept in %1: it is not a regular file")
        .arg(QDir::toNativeSeparators(file));
}

QRect GeometryStore::read(const QString& file)
{
    switch (RegularFile::kindOf(file)) {
    case RegularFile::Kind::Missing:
        return {};
    case RegularFile::Kind::Other:
        qWarning().noquote() << notRegularMessage(file);
        return {};
    case RegularFile::Kind::Regular:
        break;
    }
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(key).toRect();
}

bool GeometryStore::write(const QRect& geometry, const QString& file)
{
    if (RegularFile::kindOf(file) == RegularFile::Kind::Other) {
        qWarning().noquote() << notRegularMessage(file);
        return false;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, geometry);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("The window's place could not be kept in %1")
                                    .arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}
