/*
 * Reads and writes the main window's geometry as a QRect under a single key of the settings file.
 */
#include "geometry_store.h"

QRect GeometryStore::read(const QString& file) { return SettingsFile::value(key, QVariant(), file).toRect(); }

bool GeometryStore::write(const QRect& geometry, const QString& file)
{
    return SettingsFile::setValue(key, geometry, file);
}
