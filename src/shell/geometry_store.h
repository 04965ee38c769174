#pragma once

#include <QRect>
#include <QString>

// Where the main window's place is kept between runs: the key window/geometry of the reader's
// settings file (<configuration folder>/<organisation>/<application>.conf, as QSettings names it).
// The file is read and written only when it is a regular file (or, for writing, missing): a FIFO or
// a device in its place is never opened, so the window still appears; it then opens at its default
// place, and the place is not kept, with a warning naming the file.
class GeometryStore {
public:
    // The settings file of the running application.
    static QString defaultFile();

    // The stored geometry; invalid when there is none or the file cannot be read.
    static QRect read(const QString& file = defaultFile());
    // Stores the geometry; false (and a warning) when the file is not a regular file or cannot be written.
    static bool write(const QRect& geometry, const QString& file = defaultFile());

    // "The window's place is not kept in <file>: it is not a regular file"
    static QString notRegularMessage(const QString& file);

    static inline const QString key = QStringLiteral("window/geometry");
};
