#pragma once

#include <QString>
#include <QVariant>

// The reader's settings file (<configuration folder>/<organisation>/<application>.conf, the file
// QSettings names), read and written only when it is a regular file (or, for writing, missing): a
// FIFO or a device in its place is never opened, so nothing waits on it. A value is then read as
// absent and not written, with a warning naming the file (once a run).
class SettingsFile {
public:
    // The settings file of the running application.
    static QString defaultFile();

    static QVariant value(const QString& key, const QVariant& fallback = {}, const QString& file = defaultFile());
    // False (and a warning) when the file is not a regular file or cannot be written.
    static bool setValue(const QString& key, const QVariant& value, const QString& file = defaultFile());

    // "The settings are not kept in <file>: it is not a regular file"
    static QString notRegularMessage(const QString& file);
};
