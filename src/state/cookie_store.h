#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

// The document cookie string of the reader, kept the way a web browser keeps it: assigning a
// definition ("NAME=value; expires=...; path=/") sets or replaces that one cookie by name and leaves
// the others alone; an already-expired definition removes the cookie; reading gives the live cookies
// as "NAME=value; NAME2=value2" in the order they were first set.
//
// On the desktop the cookies persist in a file (cookies.txt in the application data folder), read at
// first use and rewritten atomically after every assignment, each with its expiry. A damaged file is
// ignored: the store starts empty and the next assignment overwrites it.
class CookieStore {
public:
    static CookieStore& instance();

    // Tests: keep the cookies in `filePath` (loaded now), or in memory only when it is empty.
    // Drops whatever the store held before.
    void useStorageForTests(const QString& filePath);

    QString cookieString() const; // "" when no live cookie is held
    void assign(const QString& definition);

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
    void _save() const;
    static bool _isExpired(const Cookie& cookie, const QDateTime& now);
    static QDateTime _parseExpires(const QString& text);

    mutable bool _loaded = false;
    bool _defaultPath = true;
    QString _path;
    std::vector<Cookie> _cookies;
};
