/*
 * Opens an imported dictionary's SQLite file read-only and answers lookups from it with prepared
 * statements. The constructor checks the schema: it refuses files with views or triggers or
 * without an entries table, and it prepares statements only for the forms and keys tables that
 * exist, leaving the others null. Each query restarts _timer, and a progress handler interrupts
 * any query that runs past the limit, which _fail reports as a timeout. Failures throw
 * ContentError naming the file; the destructor finalizes the statements and closes the database.
 */
#include "lexicon_file.h"

#include "content_error.h"
#include "sqlite_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace {

using SqliteSupport::columnText;
using SqliteSupport::StatementReset;

QString unreadable(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

// Every query of a file that others wrote is stopped after this long.
constexpr qint64 queryLimitMs = 2000;

// Called by SQLite every 10000 virtual-machine steps; returning 1 interrupts the running query
// with SQLITE_INTERRUPT.
int stopWhenLate(void* timer) { return static_cast<QElapsedTimer*>(timer)->elapsed() > queryLimitMs ? 1 : 0; }

void bindText(sqlite3_stmt* statement, int column, const QByteArray& utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since callers pass a temporary QByteArray.
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

LexiconFile::LexiconFile(const QString& path)
    : _path(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ContentError::exception(unreadable(path, QStringLiteral("it does not exist")));
    if (!info.isFile())
        throw ContentError::exception(unreadable(path, QStringLiteral("it is not a regular file")));
    // Immutable: no journal, no -wal or -shm beside it, no lock; works in read-only folders.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
    // Encoded as a file: URI, which SQLITE_OPEN_URI lets sqlite3_open_v2 accept along with its
    // query options.
    const QByteArray name = uri.toEncoded();
    const int opened = sqlite3_open_v2(
        name.constData(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    try {
        if (opened != SQLITE_OK)
            _fail(opened);
        // Functions in the schema are not trusted and defensive mode is on, which narrows what the
        // file's schema and queries may do.
        sqlite3_db_config(_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_progress_handler(_db, 10000, stopWhenLate, &_timer);
        // The timer starts before the schema scan, so the scan is bounded too.
        _timer.start();
        sqlite3_stmt* tables
            = _prepare("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view', 'trigger')");
        bool hasEntries = false;
        bool hasForms = false;
        bool hasKeys = false;
        bool foreign = false;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(tables)) == SQLITE_ROW) {
            const QString table = columnText(tables, 0);
            const QString type = columnText(tables, 1);
            // Indexes are not selected; any view or trigger marks the file as foreign, and it is
            // refused after the scan.
            if (type != u"table") {
                foreign = true;
                continue;
            }
            hasEntries = hasEntries || table == u"entries";
            hasForms = hasForms || table == u"forms";
            hasKeys = hasKeys || table == u"keys";
            _hasAbout = _hasAbout || table == u"about";
        }
        // The error code is taken before finalize, which could replace it.
        const int failure = step != SQLITE_DONE ? sqlite3_extended_errcode(_db) : SQLITE_OK;
        sqlite3_finalize(tables);
        if (failure != SQLITE_OK)
            _fail(failure);
        if (foreign)
            throw ContentError::exception(
                unreadable(path, QStringLiteral("it holds views or triggers, which a dictionary never has")));
        if (!hasEntries)
            throw ContentError::exception(unreadable(path, QStringLiteral("it holds no dictionary entries")));
        _entries = _prepare("SELECT word, dict, meaning FROM entries WHERE key = ?1 ORDER BY rowid");
        _word = _prepare("SELECT word FROM entries WHERE key = ?1 ORDER BY rowid LIMIT 1");
        if (hasForms)
            _forms = _prepare("SELECT headword FROM forms WHERE form = ?1 ORDER BY rowid");
        if (hasKeys) {
            _byFold = _prepare("SELECT key FROM keys WHERE fold = ?1");
            _bySkeleton = _prepare("SELECT key FROM keys WHERE skeleton = ?1");
            _prefix = _prepare("SELECT key FROM keys WHERE key >= ?1 AND key < ?2 ORDER BY key LIMIT ?3");
        } else {
            _prefix = _prepare("SELECT DISTINCT key FROM entries WHERE key >= ?1 AND key < ?2 ORDER BY key LIMIT ?3");
        }
        // Read last because about() needs _hasAbout from the scan; the flag is passed into every
        // entry.
        _asWritten = about(QStringLiteral("layout")) == u"as written";
    } catch (...) {
        // Finalizing a null statement does nothing, so those never prepared are passed as well.
        for (sqlite3_stmt* statement : { _entries, _word, _forms, _byFold, _bySkeleton, _prefix })
            sqlite3_finalize(statement);
        _entries = _word = _forms = _byFold = _bySkeleton = _prefix = nullptr;
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw;
    }
}

LexiconFile::~LexiconFile()
{
    for (sqlite3_stmt* statement : { _entries, _word, _forms, _byFold, _bySkeleton, _prefix })
        sqlite3_finalize(statement);
    sqlite3_close_v2(_db);
}

sqlite3_stmt* LexiconFile::_prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // Marked persistent for the long-lived statements; about() and the count queries finalize
    // theirs at once.
    const int prepared = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        _fail(prepared);
    }
    return statement;
}

void LexiconFile::_fail(int code)
{
    const int detailed = _db ? sqlite3_extended_errcode(_db) : code;
    // The low byte of an extended code is the primary code, so an interrupt from the progress
    // handler reads as a 2 s timeout.
    if ((detailed & 0xff) == SQLITE_INTERRUPT)
        throw ContentError::exception(
            unreadable(_path, QStringLiteral("a lookup took longer than %1 s").arg(queryLimitMs / 1000)));
    throw ContentError::exception(
        unreadable(_path, SqliteSupport::reasonFor(detailed ? detailed : code, QStringLiteral("a dictionary file"))));
}

void LexiconFile::appendEntries(const QString& key, QList<DictionaryEntry>& result)
{
    _timer.start();
    StatementReset reset { _entries };
    bindText(_entries, 1, key.toUtf8());
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_entries)) == SQLITE_ROW)
        result << DictionaryEntry { columnText(_entries, 0), columnText(_entries, 1), columnText(_entries, 2), _asWritten };
    if (step != SQLITE_DONE)
        _fail(step);
}

void LexiconFile::_column(sqlite3_stmt* statement, const QString& value, QStringList& result)
{
    if (!statement)
        return;
    _timer.start();
    StatementReset reset { statement };
    bindText(statement, 1, value.toUtf8());
    int step = SQLITE_ROW;
    int rows = 0;
    // At most 1000 rows are taken; stopping there leaves step at SQLITE_ROW, which is not an
    // error. Values already in result, from this call or earlier ones, are not added again.
    while (rows < 1000 && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        const QString text = columnText(statement, 0);
        if (!result.contains(text))
            result << text;
    }
    if (step != SQLITE_DONE && step != SQLITE_ROW)
        _fail(step);
}

void LexiconFile::appendHeadwords(const QString& form, QStringList& result) { _column(_forms, form, result); }
void LexiconFile::appendKeysByFold(const QString& fold, QStringList& result) { _column(_byFold, fold, result); }
void LexiconFile::appendKeysBySkeleton(const QString& skeleton, QStringList& result)
{
    _column(_bySkeleton, skeleton, result);
}

QStringList LexiconFile::keysWithPrefix(const QString& prefix, int limit)
{
    QStringList keys;
    if (prefix.isEmpty())
        return keys;
    _timer.start();
    StatementReset reset { _prefix };
    bindText(_prefix, 1, prefix.toUtf8());
    // The range from prefix up to prefix + U+FFFF holds keys that begin with prefix, so राम
    // matches रामायण.
    bindText(_prefix, 2, (prefix + QChar(0xFFFF)).toUtf8());
    sqlite3_bind_int(_prefix, 3, limit);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_prefix)) == SQLITE_ROW)
        keys << columnText(_prefix, 0);
    if (step != SQLITE_DONE)
        _fail(step);
    return keys;
}

QString LexiconFile::wordOf(const QString& key)
{
    _timer.start();
    StatementReset reset { _word };
    bindText(_word, 1, key.toUtf8());
    // Any step result other than a row, errors included, gives an empty string.
    return sqlite3_step(_word) == SQLITE_ROW ? columnText(_word, 0) : QString();
}

QString LexiconFile::about(const QString& name)
{
    if (!_hasAbout)
        return QString();
    // Prepared and finalized on each call, not kept.
    sqlite3_stmt* statement = _prepare("SELECT value FROM about WHERE name = ?1 LIMIT 1");
    bindText(statement, 1, name.toUtf8());
    _timer.start();
    // Values are cut to 4096 characters.
    const QString value = sqlite3_step(statement) == SQLITE_ROW ? columnText(statement, 0).left(4096) : QString();
    sqlite3_finalize(statement);
    return value;
}

qint64 LexiconFile::entryCount()
{
    const QString stored = about(QStringLiteral("entries"));
    // A stored count spares the count(*) scan; a stored value that is not a number gives 0.
    if (!stored.isEmpty())
        return stored.toLongLong();
    sqlite3_stmt* statement = _prepare("SELECT count(*) FROM entries");
    _timer.start();
    const qint64 count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

QStringList LexiconFile::dictionaryNames()
{
    const QString stored = about(QStringLiteral("name"));
    if (!stored.isEmpty())
        return { stored };
    // Without a stored name: up to 8 dict values in the order they first appear, each cut to 200
    // characters.
    sqlite3_stmt* statement = _prepare("SELECT dict FROM entries GROUP BY dict ORDER BY min(rowid) LIMIT 8");
    _timer.start();
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << columnText(statement, 0).left(200);
    sqlite3_finalize(statement);
    return names;
}
