#include "sqlite_dictionary_file.h"

#include "content_error.h"
#include "sqlite_support.h"

#include <QDir>
#include <sqlite3.h>

namespace {

using SqliteSupport::columnText;
using SqliteSupport::StatementReset;

QString reasonFor(int code) { return SqliteSupport::reasonFor(code, QStringLiteral("a dictionary file")); }

} // namespace

SqliteDictionaryFile::SqliteDictionaryFile(const QString& path)
    : _path(path)
{
    const int opened = SqliteSupport::openReadOnly(QDir::toNativeSeparators(path), &_db);
    try {
        if (opened != SQLITE_OK)
            _fail(opened);
        // The first read of the file: a file that is not SQLite fails here.
        sqlite3_stmt* tables = _prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        bool hasEntries = false;
        bool hasForms = false;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(tables)) == SQLITE_ROW) {
            const QString table = columnText(tables, 0);
            hasEntries = hasEntries || table == u"entries";
            hasForms = hasForms || table == u"forms";
        }
        if (step != SQLITE_DONE) {
            const int failure = sqlite3_extended_errcode(_db);
            sqlite3_finalize(tables);
            throw ContentError::exception(unreadableMessage(_path, reasonFor(failure ? failure : step)));
        }
        sqlite3_finalize(tables);
        if (!hasEntries)
            throw ContentError::exception(unreadableMessage(_path, QStringLiteral("it holds no dictionary entries")));
        _entries = _prepare("SELECT word, dict, meaning FROM entries WHERE key = ?1 ORDER BY rowid");
        if (hasForms)
            _forms = _prepare("SELECT headword FROM forms WHERE form = ?1 ORDER BY rowid");
    } catch (...) {
        sqlite3_finalize(_entries);
        sqlite3_close_v2(_db);
        _entries = nullptr;
        _db = nullptr;
        throw;
    }
}

SqliteDictionaryFile::~SqliteDictionaryFile()
{
    sqlite3_finalize(_entries);
    sqlite3_finalize(_forms);
    sqlite3_close_v2(_db);
}

QString SqliteDictionaryFile::unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

void SqliteDictionaryFile::appendEntries(const QString& key, QList<DictionaryEntry>& result)
{
    const QByteArray utf8 = key.toUtf8();
    StatementReset reset { _entries };
    sqlite3_bind_text(_entries, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_entries)) == SQLITE_ROW)
        result << DictionaryEntry { columnText(_entries, 0), columnText(_entries, 1), columnText(_entries, 2) };
    if (step != SQLITE_DONE)
        _fail(step);
}

void SqliteDictionaryFile::appendHeadwords(const QString& form, QStringList& result)
{
    if (!_forms)
        return;
    const QByteArray utf8 = form.toUtf8();
    StatementReset reset { _forms };
    sqlite3_bind_text(_forms, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_forms)) == SQLITE_ROW) {
        const QString headword = columnText(_forms, 0);
        if (!result.contains(headword))
            result << headword;
    }
    if (step != SQLITE_DONE)
        _fail(step);
}

sqlite3_stmt* SqliteDictionaryFile::_prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        _fail(prepared);
    }
    return statement;
}

void SqliteDictionaryFile::_fail(int code)
{
    // An extended code tells more than the one a step returns.
    const int detailed = _db ? sqlite3_extended_errcode(_db) : code;
    throw ContentError::exception(unreadableMessage(_path, reasonFor(detailed ? detailed : code)));
}
