#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <vector>

class QTimer;

// The document cookie string of the reader, kept the way a web browser keeps it: assigning a
// definition ("NAME=value; expires=...; path=/") sets or replaces that one cookie by name and leaves
// the others alone; an already-expired definition removes the cookie; reading gives the live cookies
// as "NAME=value; NAME2=value2" in the order they were first set.
//
// On the desktop the cookies persist in a file (cookies.txt in the application data folder), read at
// first use. An assignment takes effect in memory at once; the file is rewritten atomically (a
// temporary file renamed over it) at most every half second, and at exit (the application's
// aboutToQuit, and the store's own end), so a crash loses at most the last half second.
//
// Reading the file: only a regular file is read (a FIFO, a device or a link to one is ignored,
// without blocking), up to 64 MiB; a larger file is moved aside unread (to cookies.txt.unread) with a
// warning, never overwritten. An entry of the wrong form (no name, a value that is not text, a ";"
// in it, larger than maxCookieSize, an "expires" that is not a date) is dropped alone and the other
// entries are kept; a file that is not a JSON array at all is ignored and overwritten by the next
// write. A write that fails (a folder in the file's place, a folder that cannot be written) is told
// once a run, with its reason, on the console. Temporary files that an
// interrupted write left beside the store ("cookies.txt.XXXXXX") are removed when it is read.
class CookieStore {
public:
    static constexpr qint64 maxFileSize = qint64(64) << 20;
    // The most a cookie may hold, name and value together (as in a web browser): the reader's own
    // preferences are far smaller, and a larger one is not kept (nor read at each start).
    static constexpr qsizetype maxCookieSize = 4096;
    // Whether a cookie can be stored: a name without ";" or "=", a value without ";" (either would
    // make the cookie string read as other cookies), within maxCookieSize.
    static bool isStorable(const QString& name, const QString& value);
    static constexpr int writeDelayMs = 500;

    static CookieStore& instance();
    ~CookieStore();

    // Tests: keep the cookies in `filePath` (loaded now), or in memory only when it is empty. A
    // pending write to the previous file is made first, as at the end of a run; then whatever the
    // store held is dropped.
    void useStorageForTests(const QString& filePath);

    QString cookieString() const; // "" when no live cookie is held
    void assign(const QString& definition);
    // Writes a pending change to the file now (nothing when there is none).
    void flush();
    bool hasPendingWrite() const { return _dirty; }

    QString storagePath() const { return _path; }

private:
    struct Cookie {
        QString name;
        QString value;
        QDateTime expires; // invalid: lasts as long as the store does
    };

    CookieStore() = default;
    void _ensureLoaded() const;
    void _load();
    void _removeLeftoverTemporaries() const;
    void _scheduleSave();
    void _save() const;
    void _keepAside() const;
    void _warnOnce(const QString& reason) const;
    static bool _isExpired(const Cookie& cookie, const QDateTime& now);
    static QDateTime _parseExpires(const QString& text);

    mutable bool _loaded = false;
    mutable bool _warned = false; // a failed save is told once a run
    bool _defaultPath = true;
    bool _dirty = false;
    QString _path;
    std::vector<Cookie> _cookies;
    QPointer<QTimer> _writeTimer; // a child of the application object
};
