/*
 * Keeps the reader's cookies in one process-wide store, held in memory as a vector in first-set
 * order and persisted as a JSON array file. `assign` parses a definition and sets, replaces or
 * removes one cookie by name, then `_scheduleSave` marks the store dirty and starts a single-shot
 * timer; `flush` (timer, aboutToQuit, destructor) clears the flag and runs `_save`, which writes
 * through QSaveFile. Every public reader and writer first calls `_ensureLoaded`, which resolves
 * the default path once and runs `_load`. `_load` drops malformed or expired entries, merges
 * duplicate names and moves an oversized file aside. A failed save is reported once per run.
 */
#include "cookie_store.h"

#include "content/json_value.h"
#include "content/regular_file.h"
#include "content/request_limits.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLocale& englishUs()
{
    // A fixed English locale, so weekday and month names in expiry dates parse the same whatever
    // the system locale is.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDateTime asUtc(QDateTime dt)
{
    // Keeps the date and time fields as they are and marks them UTC; an invalid value is returned
    // unchanged.
    if (dt.isValid())
        dt.setTimeSpec(Qt::UTC);
    return dt;
}

} // namespace

CookieStore& CookieStore::instance()
{
    static CookieStore store;
    return store;
}

// A change still waiting for the timer reaches the file when the store ends.
CookieStore::~CookieStore() { flush(); }

void CookieStore::useStorageForTests(const QString& filePath)
{
    // Pending changes go to the old file before the path is switched.
    flush();
    _cookies.clear();
    _defaultPath = false;
    _path = filePath;
    // Marked loaded so that `_ensureLoaded` never replaces the test path with the default one; an
    // empty path leaves a memory-only store.
    _loaded = true;
    if (!_path.isEmpty())
        _load();
}

void CookieStore::_ensureLoaded() const
{
    if (_loaded)
        return;
    // Loading is lazy, so const readers such as `cookieString` must be able to fill `_path` and
    // `_cookies`, which are not mutable.
    auto* self = const_cast<CookieStore*>(this);
    // Set first, so that the lookup runs only once, even when no path is found.
    self->_loaded = true;
    if (_defaultPath) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // With no writable location the path stays empty: `_scheduleSave` and `_save` then return
        // early and cookies live only in memory.
        self->_path = folder.isEmpty() ? QString() : folder + QStringLiteral("/cookies.txt");
    }
    if (!_path.isEmpty())
        self->_load();
}

bool CookieStore::_isExpired(const Cookie& cookie, const QDateTime& now)
{
    // An invalid expiry is a session cookie and never expires; "<=" counts a cookie expiring
    // exactly now as gone.
    return cookie.expires.isValid() && cookie.expires <= now;
}

QString CookieStore::cookieString() const
{
    _ensureLoaded();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString text;
    // Expired cookies are skipped here but stay in `_cookies` until replaced or reloaded;
    // assigning a=1 then b=2 gives "a=1; b=2".
    for (const Cookie& cookie : _cookies) {
        if (_isExpired(cookie, now))
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += cookie.name + u'=' + cookie.value;
    }
    return text;
}

QDateTime CookieStore::_parseExpires(const QString& text)
{
    // Dates as this reader writes them ("Wed, 31 May 2028 12:00:00 GMT") and the common variants
    // that browsers accept.
    static const char* const formats[] = {
        "ddd, dd MMM yyyy HH:mm:ss 'GMT'",
        "ddd, d MMM yyyy HH:mm:ss 'GMT'",
        "ddd, dd-MMM-yyyy HH:mm:ss 'GMT'",
        "ddd, dd MMM yyyy HH:mm:ss",
    };
    const QString trimmed = text.trimmed();
    for (const char* format : formats) {
        // The formats are tried in order and the first valid parse wins; an unmatched text gives
        // an invalid date, which `assign` ignores.
        QDateTime dt = englishUs().toDateTime(trimmed, QString::fromLatin1(format));
        if (dt.isValid()) {
            // The parsed fields are GMT, so they are rebuilt as UTC instead of being read as local
            // time.
            dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
            return dt;
        }
    }
    return {};
}

void CookieStore::assign(const QString& definition)
{
    _ensureLoaded();
    // Splitting on ";" is sound because `isStorable` rejects a name or value containing one.
    const QStringList parts = definition.split(u';');
    const QString pair = parts.value(0);
    // Only the first "=" splits: "a=b=c" gives the name "a" and the value "b=c".
    const qsizetype eq = pair.indexOf(u'=');
    if (eq < 0)
        return; // no name: nothing to store
    Cookie cookie { pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed(), {} };
    if (!isStorable(cookie.name, cookie.value))
        return; // as a browser does with a cookie too large to keep

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Max-Age wins over Expires: after a valid max-age, later expires attributes are skipped, and
    // a max-age after an expires overwrites it.
    bool maxAgeSeen = false;
    // Attributes other than max-age and expires, such as path, are read and ignored.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString attribute = parts[i].trimmed();
        const qsizetype aeq = attribute.indexOf(u'=');
        const QString key = (aeq < 0 ? attribute : attribute.left(aeq)).trimmed().toLower();
        const QString value = aeq < 0 ? QString() : attribute.mid(aeq + 1).trimmed();
        if (key == u"max-age") {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            if (ok) {
                // A zero or negative age sets the expiry one second back, so the check below
                // removes the cookie; "max-age=60" lasts until now plus 60 seconds.
                cookie.expires = seconds <= 0 ? now.addSecs(-1) : now.addSecs(seconds);
                maxAgeSeen = true;
            }
        } else if (key == u"expires" && !maxAgeSeen) {
            const QDateTime expires = _parseExpires(value);
            if (expires.isValid())
                cookie.expires = expires;
        }
    }

    // Names are unique in `_cookies`, since both `assign` and `_load` merge by name, so the first
    // match is the only one.
    auto it = std::find_if(_cookies.begin(), _cookies.end(), [&](const Cookie& c) { return c.name == cookie.name; });
    // An already expired definition removes a stored cookie of that name, or stores nothing when
    // none exists.
    if (_isExpired(cookie, now)) {
        if (it != _cookies.end())
            _cookies.erase(it);
    } else if (it != _cookies.end()) {
        *it = cookie; // a replaced cookie keeps its place, as in a browser
    } else {
        _cookies.push_back(cookie);
    }
    // A save is scheduled even when the assignment changed nothing.
    _scheduleSave();
}

void CookieStore::_scheduleSave()
{
    if (_path.isEmpty())
        return;
    _dirty = true;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop for a timer, so the write happens at
    // once.
    if (!app) {
        flush(); // no event loop to wait for
        return;
    }
    if (!_writeTimer) {
        // Parented to the application, so it is deleted with it; the QPointer then reads null and
        // a later save builds a new timer.
        auto* timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(writeDelayMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this] { flush(); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, timer, [this] { flush(); });
        _writeTimer = timer;
    }
    // An active timer is not restarted, so new assignments never push the write past writeDelayMs
    // after the first unsaved change.
    if (!_writeTimer->isActive())
        _writeTimer->start();
}

void CookieStore::flush()
{
    if (_writeTimer)
        _writeTimer->stop();
    if (!_dirty)
        return;
    // Cleared before writing: a failed save is not retried until the next change marks the store
    // dirty again.
    _dirty = false;
    _save();
}

void CookieStore::_removeLeftoverTemporaries() const
{
    const QFileInfo store(_path);
    QDir folder = store.absoluteDir();
    const QString prefix = store.fileName() + u'.';
    // The glob matches any six-character suffix; the loop below removes only those made of ASCII
    // letters and digits.
    const QStringList names = folder.entryList({ prefix + QStringLiteral("??????") }, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QStringView suffix = QStringView(name).sliced(prefix.size());
        const bool temporaryName = std::all_of(suffix.begin(), suffix.end(),
            [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; });
        if (temporaryName)
            folder.remove(name);
    }
}

void CookieStore::_load()
{
    // Cleared first, so a missing, unreadable, oversized or damaged file leaves an empty store.
    _cookies.clear();
    _removeLeftoverTemporaries();
    const RegularFile::Read file = RegularFile::read(_path, maxFileSize);
    if (file.status == RegularFile::Read::TooLarge) {
        // The file is renamed aside and no cookies are loaded.
        _keepAside();
        return;
    }
    if (file.status != RegularFile::Read::Ok)
        return;
    try {
        const JsonValue document = JsonValue::parse(file.bytes);
        if (!document.isArray())
            return; // not this store's form: ignored, and overwritten by the next write
        // Built in a local vector, so a parse exception leaves `_cookies` empty instead of half
        // filled.
        std::vector<Cookie> loaded;
        QHash<QString, size_t> positions; // name -> place in `loaded`
        const QDateTime now = QDateTime::currentDateTimeUtc();
        bool oversized = false;
        for (const JsonValue& element : document.elements()) {
            if (!element.isObject())
                continue;
            const JsonValue name = element.value(QStringLiteral("name"));
            const JsonValue value = element.value(QStringLiteral("value"));
            const JsonValue expires = element.value(QStringLiteral("expires"));
            if (!name.isString() || !value.isString() || !(expires.isNull() || expires.isString())
                || !isStorable(name.toString(), value.toString())) {
                // Only an entry too large counts toward the rewrite; other malformed entries are
                // skipped without scheduling one.
                oversized = oversized || (name.isString() && value.isString()
                    && name.toString().size() + value.toString().size() > maxCookieSize);
                continue; // this entry alone is of the wrong form
            }
            Cookie cookie { name.toString(), value.toString(), {} };
            if (expires.isString()) {
                // An expiry that is not an ISO date drops the entry.
                cookie.expires = asUtc(QDateTime::fromString(expires.toString(), Qt::ISODate));
                if (!cookie.expires.isValid())
                    continue;
            }
            if (_isExpired(cookie, now))
                continue;
            const auto same = positions.constFind(cookie.name);
            if (same != positions.constEnd()) {
                // A repeated name replaces the earlier entry in its place: [a=1, b=2, a=3] loads
                // as [a=3, b=2].
                loaded[*same] = std::move(cookie);
            } else {
                positions.insert(cookie.name, loaded.size());
                loaded.push_back(std::move(cookie));
            }
        }
        _cookies = std::move(loaded);
        // Rewriting drops the oversized entry from the file.
        if (oversized)
            _scheduleSave(); // written again without it: later starts do not read it again
    } catch (...) {
        // A damaged store is ignored; the next write overwrites it.
    }
}

bool CookieStore::isStorable(const QString& name, const QString& value)
{
    // A ";" would end the cookie early in the cookie string, and what follows it would read as a
    // cookie of its own; an "=" in a name would move the value.
    return !name.isEmpty() && !name.contains(u';') && !name.contains(u'=') && !value.contains(u';')
        && name.size() + value.size() <= maxCookieSize;
}

void CookieStore::_keepAside() const
{
    // Never overwritten by the next write: the file is moved aside, under a name of its own.
    QString aside = _path + QStringLiteral(".unread");
    // Takes the first free name: ".unread", then ".unread-2", ".unread-3"; the link check also
    // avoids a dangling link that exists() reports as absent.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = _path + QStringLiteral(".unread-%1").arg(n);
    const QString limit = RequestLimits::sizeText(maxFileSize);
    // When the rename fails the file stays, and `_save` declines to overwrite it while it is
    // larger than maxFileSize.
    if (QFile::rename(_path, aside))
        qWarning().noquote() << QStringLiteral("The preferences file %1 is larger than %2 and was not read; it is kept as %3")
                                    .arg(QDir::toNativeSeparators(_path), limit, QDir::toNativeSeparators(aside));
    else
        qWarning().noquote() << QStringLiteral("The preferences file %1 is larger than %2 and was not read; "
                                               "preferences are not saved while it is there")
                                    .arg(QDir::toNativeSeparators(_path), limit);
}

void CookieStore::_save() const
{
    if (_path.isEmpty())
        return;
    // Each cookie becomes {name, value, expires}, with expires as an ISO UTC text or JSON null for
    // a session cookie.
    QList<JsonValue> elements;
    for (const Cookie& cookie : _cookies) {
        std::vector<JsonValue::Member> members;
        members.emplace_back(QStringLiteral("name"), JsonValue::fromString(cookie.name));
        members.emplace_back(QStringLiteral("value"), JsonValue::fromString(cookie.value));
        members.emplace_back(QStringLiteral("expires"),
            cookie.expires.isValid() ? JsonValue::fromString(cookie.expires.toUTC().toString(Qt::ISODate))
                                     : JsonValue());
        elements.append(JsonValue::fromObject(std::move(members)));
    }
    if (_defaultPath)
        QDir().mkpath(QFileInfo(_path).absolutePath()); // the first run: the data folder may not exist yet
    const QFileInfo existing(_path);
    if (existing.isDir()) {
        _warnOnce(QStringLiteral("it is a folder"));
        return;
    }
    // A file over the limit was never read, so writing over it would lose it.
    if (existing.exists() && existing.isFile() && existing.size() > maxFileSize) {
        _warnOnce(QStringLiteral("the file there is larger than %1 and was not read")
                      .arg(RequestLimits::sizeText(maxFileSize)));
        return; // kept: it was never read
    }
    if ((existing.exists() || existing.isSymLink()) && !existing.isFile())
        QFile::remove(_path); // a FIFO, a device or a link to one is not a store: replaced, never opened
    QSaveFile file(_path);
    // QSaveFile writes a temporary file and commit renames it over the path; if any step fails the
    // old file stays and errorString gives the reason.
    const bool saved = file.open(QIODevice::WriteOnly)
        && file.write(JsonValue::fromArray(elements).toJsonText().toUtf8() + '\n') >= 0 && file.commit();
    if (!saved)
        _warnOnce(file.errorString());
}

void CookieStore::_warnOnce(const QString& reason) const
{
    // Shared by every failed save in a run; `_warned` is mutable because `_save` is const.
    if (_warned)
        return;
    _warned = true;
    qWarning().noquote() << QStringLiteral("The preferences could not be saved in %1: %2")
                                .arg(QDir::toNativeSeparators(_path), reason);
}
