#include "cookie_store.h"

#include "content/json_value.h"
#include <QCoreApplication>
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
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDateTime asUtc(QDateTime dt)
{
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

CookieStore::~CookieStore() { flush(); }

void CookieStore::useStorageForTests(const QString& filePath)
{
    flush();
    _cookies.clear();
    _defaultPath = false;
    _path = filePath;
    _loaded = true;
    if (!_path.isEmpty())
        _load();
}

void CookieStore::_ensureLoaded() const
{
    if (_loaded)
        return;
    auto* self = const_cast<CookieStore*>(this);
    self->_loaded = true;
    if (_defaultPath) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        self->_path = folder.isEmpty() ? QString() : folder + QStringLiteral("/cookies.txt");
    }
    if (!_path.isEmpty())
        self->_load();
}

bool CookieStore::_isExpired(const Cookie& cookie, const QDateTime& now)
{
    return cookie.expires.isValid() && cookie.expires <= now;
}

QString CookieStore::cookieString() const
{
    _ensureLoaded();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString text;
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
        QDateTime dt = englishUs().toDateTime(trimmed, QString::fromLatin1(format));
        if (dt.isValid()) {
            dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
            return dt;
        }
    }
    return {};
}

void CookieStore::assign(const QString& definition)
{
    _ensureLoaded();
    const QStringList parts = definition.split(u';');
    const QString pair = parts.value(0);
    const qsizetype eq = pair.indexOf(u'=');
    if (eq < 0)
        return; // no name: nothing to store
    Cookie cookie { pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed(), {} };
    if (cookie.name.isEmpty())
        return;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool maxAgeSeen = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString attribute = parts[i].trimmed();
        const qsizetype aeq = attribute.indexOf(u'=');
        const QString key = (aeq < 0 ? attribute : attribute.left(aeq)).trimmed().toLower();
        const QString value = aeq < 0 ? QString() : attribute.mid(aeq + 1).trimmed();
        if (key == u"max-age") {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            if (ok) {
                cookie.expires = seconds <= 0 ? now.addSecs(-1) : now.addSecs(seconds);
                maxAgeSeen = true;
            }
        } else if (key == u"expires" && !maxAgeSeen) {
            const QDateTime expires = _parseExpires(value);
            if (expires.isValid())
                cookie.expires = expires;
        }
    }

    auto it = std::find_if(_cookies.begin(), _cookies.end(), [&](const Cookie& c) { return c.name == cookie.name; });
    if (_isExpired(cookie, now)) {
        if (it != _cookies.end())
            _cookies.erase(it);
    } else if (it != _cookies.end()) {
        *it = cookie; // a replaced cookie keeps its place, as in a browser
    } else {
        _cookies.push_back(cookie);
    }
    _scheduleSave();
}

void CookieStore::_scheduleSave()
{
    if (_path.isEmpty())
        return;
    _dirty = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        flush(); // no event loop to wait for
        return;
    }
    if (!_writeTimer) {
        auto* timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(writeDelayMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this] { flush(); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, timer, [this] { flush(); });
        _writeTimer = timer;
    }
    if (!_writeTimer->isActive())
        _writeTimer->start();
}

void CookieStore::flush()
{
    if (_writeTimer)
        _writeTimer->stop();
    if (!_dirty)
        return;
    _dirty = false;
    _save();
}

namespace {

// The bytes of the file at `path` when it is a regular file of at most `limit` bytes. Opened
// without blocking and checked on the open descriptor, so a FIFO or a device is never waited on.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() > limit) // it grew since it was checked
        return std::nullopt;
    return bytes;
}

} // namespace

void CookieStore::_removeLeftoverTemporaries() const
{
    const QFileInfo store(_path);
    QDir folder = store.absoluteDir();
    const QString prefix = store.fileName() + u'.';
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
    _cookies.clear();
    _removeLeftoverTemporaries();
    const std::optional<QByteArray> bytes = readRegularFile(_path, maxFileSize);
    if (!bytes)
        return;
    try {
        const JsonValue document = JsonValue::parse(*bytes);
        if (!document.isArray())
            return; // not this store's form: ignored, and overwritten by the next write
        std::vector<Cookie> loaded;
        QHash<QString, size_t> positions; // name -> place in `loaded`
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const JsonValue& element : document.elements()) {
            if (!element.isObject())
                continue;
            const JsonValue name = element.value(QStringLiteral("name"));
            const JsonValue value = element.value(QStringLiteral("value"));
            const JsonValue expires = element.value(QStringLiteral("expires"));
            if (!name.isString() || name.toString().isEmpty() || !value.isString()
                || !(expires.isNull() || expires.isString()))
                continue; // this entry alone is of the wrong form
            Cookie cookie { name.toString(), value.toString(), {} };
            if (expires.isString()) {
                cookie.expires = asUtc(QDateTime::fromString(expires.toString(), Qt::ISODate));
                if (!cookie.expires.isValid())
                    continue;
            }
            if (_isExpired(cookie, now))
                continue;
            const auto same = positions.constFind(cookie.name);
            if (same != positions.constEnd()) {
                loaded[*same] = std::move(cookie);
            } else {
                positions.insert(cookie.name, loaded.size());
                loaded.push_back(std::move(cookie));
            }
        }
        _cookies = std::move(loaded);
    } catch (...) {
        // A damaged store is ignored; the next write overwrites it.
    }
}

void CookieStore::_save() const
{
    if (_path.isEmpty())
        return;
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
    if ((existing.exists() || existing.isSymLink()) && !existing.isFile())
        QFile::remove(_path); // a FIFO, a device or a link to one is not a store: replaced, never opened
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(JsonValue::fromArray(elements).toJsonText().toUtf8());
    file.write("\n");
    file.commit();
}
