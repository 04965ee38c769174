#include "sqlite_dictionary_file.h"

#include "content_error.h"
#include "sqlite_support.h"

#include <QDir>
#include <sqlite3.h>

namespace {

using SqliteSupport::columnText;

const QString what = QStringLiteral("a dictionary file");

} // namespace

SqliteDictionaryFile::SqliteDictionaryFile(const QString& path, UntrustedSqlite::Limits limits)
    : _path(path)
{
    const int opened = _file.open(QDir::toNativeSeparators(path), limits);
    try {
        if (opened != SQLITE_OK)
            _fail(opened);
        // The first read of the file: a file that is not SQLite fails here.
        int code = SQLITE_OK;
        const QString entries = _file.tableProblem(QStringLiteral("entries"),
            { QStringLiteral("key"), QStringLiteral("word"), QStringLiteral("dict"), QStringLiteral("meaning") },
            &code);
        if (code != SQLITE_OK)
            _fail(code);
        if (entries == u"missing")
            throw ContentError::exception(unreadableMessage(_path, QStringLiteral("it holds no dictionary entries")));
        if (!entries.isEmpty())
            throw ContentError::exception(unreadableMessage(_path, entries));
        const QString forms = _file.tableProblem(
            QStringLiteral("forms"), { QStringLiteral("form"), QStringLiteral("headword") }, &code);
        if (code != SQLITE_OK)
            _fail(code);
        if (!forms.isEmpty() && forms != u"missing")
            throw ContentError::exception(unreadableMessage(_path, forms));
        _entries = _prepare("SELECT word, dict, meaning FROM entries WHERE key = ?1 ORDER BY rowid");
        if (forms.isEmpty())
            _forms = _prepare("SELECT headword FROM forms WHERE form = ?1 ORDER BY rowid");
    } catch (...) {
        sqlite3_finalize(_entries);
        _entries = nullptr;
        _file.close();
        throw;
    }
}

SqliteDictionaryFile::~SqliteDictionaryFile()
{
    sqlite3_finalize(_entries);
    sqlite3_finalize(_forms);
}

QString SqliteDictionaryFile::unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

void SqliteDictionaryFile::appendEntries(const QString& key, QList<DictionaryEntry>& result)
{
    const QByteArray utf8 = key.toUtf8();
    UntrustedSqlite::Query query(_file, _entries);
    sqlite3_bind_text(_entries, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    QList<DictionaryEntry> found;
    int step = SQLITE_ROW;
    while ((step = query.next()) == SQLITE_ROW)
        found << DictionaryEntry { columnText(_entries, 0), columnText(_entries, 1), columnText(_entries, 2) };
    if (step != SQLITE_DONE)
        _fail(step);
    result << found;
}

void SqliteDictionaryFile::appendHeadwords(const QString& form, QStringList& result)
{
    if (!_forms)
        return;
    const QByteArray utf8 = form.toUtf8();
    UntrustedSqlite::Query query(_file, _forms);
    sqlite3_bind_text(_forms, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    int step = SQLITE_ROW;
    while ((step = query.next()) == SQLITE_ROW) {
        const QString headword = columnText(_forms, 0);
        if (!result.contains(headword))
            result << headword;
    }
    if (step != SQLITE_DONE)
        _fail(step);
}

sqlite3_stmt* SqliteDictionaryFile::_prepare(const char* sql)
{
    int code = SQLITE_OK;
    sqlite3_stmt* statement = _file.prepare(sql, &code);
    if (!statement)
        _fail(code);
    return statement;
}

void SqliteDictionaryFile::_fail(int code)
{
    throw ContentError::exception(unreadableMessage(_path, _file.failureReason(code, what)));
}
