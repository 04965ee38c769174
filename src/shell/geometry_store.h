#pragma once

#include "settings_file.h"

#include <QRect>
#include <QString>

// Where the main window's place is kept between runs: the key window/geometry of the reader's
// settings file (SettingsFile: a FIFO or a device in its place is never opened, so the window still
// appears; it then opens at its default place and the place is not kept, with a warning).
class GeometryStore {
public:
    // The stored geometry; invalid when there is none or the file cannot be read.
    static QRect read(const QString& file = SettingsFile::defaultFile());
    // Stores the geometry; false (and a warning) when the file is not a regular file or cannot be written.
    static bool write(const QRect& geometry, const QString& file = SettingsFile::defaultFile());

    static inline const QString key = QStringLiteral("window/geometry");
};
