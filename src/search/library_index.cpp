#include "library_index.h"

#include "content_error.h"
#include "sqlite_support.h"
#include "search_query.h"

#include <QDir>
#include <sqlite3.h>

namespace {

using SqliteSupport::columnText;
using SqliteSupport::StatementReset;

QString reasonFor(int code) { return SqliteSupport::reasonFor(code, QStringLiteral("a search index")); }

// The line cut around the word as it stands there: the sandhi form first, then the word.
void cutLine(SearchHit& hit, const QString& line, const QString& sandhied)
{
    for (const QString& form : { sandhied, hit.word }) {
        if (form.isEmpty())
            continue;
        // An occurrence that ends inside a letter (before a vowel sign or a virama) is another word.
        qsizetype at = line.indexOf(form);
        while (at >= 0 && at + form.size() < line.size() && line[at + form.size()].isMark())
            at = line.indexOf(form, at + 1);
        if (at >= 0) {
            hit.lineBefore = line.left(at);
            hit.lineMatch = line.mid(at, form.size());
            hit.lineAfter = line.mid(at + form.size());
            return;
        }
    }
    hit.lineAfter = line;
}

} // namespace

QString LibraryIndex::unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The search index %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

LibraryIndex::LibraryIndex(const QString& path)
    : _path(path)
{
    const int opened = SqliteSupport::openReadOnly(QDir::toNativeSeparators(path), &_db);
    try {
        if (opened != SQLITE_OK)
            _fail(opened);
        _hits = _prepare("SELECT v.book, v.part, v.section, v.chapter, v.slokano, v.lines, w.line, w.word, w.sandhied,"
                         " w.stem, w.meaning FROM word_index JOIN words w ON w.id = word_index.rowid"
                         " JOIN verses v ON v.id = w.verse WHERE word_index MATCH ?1 ORDER BY word_index.rowid"
                         " LIMIT ?2");
        _stems = _prepare("SELECT DISTINCT w.stem FROM word_index JOIN words w ON w.id = word_index.rowid"
                          " WHERE word_index MATCH ?1 AND w.stem <> '' LIMIT 16");
    } catch (...) {
        sqlite3_finalize(_hits);
        sqlite3_finalize(_stems);
        sqlite3_close_v2(_db);
        throw;
    }
}

LibraryIndex::~LibraryIndex()
{
    sqlite3_finalize(_hits);
    sqlite3_finalize(_stems);
    sqlite3_close_v2(_db);
}

sqlite3_stmt* LibraryIndex::_prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (prepared != SQLITE_OK)
        _fail(prepared);
    return statement;
}

void LibraryIndex::_fail(int code)
{
    const int extended = _db ? sqlite3_extended_errcode(_db) : code;
    throw ContentError::exception(unreadableMessage(_path, reasonFor(extended ? extended : code)));
}

QList<SearchHit> LibraryIndex::search(const QString& text, bool byStem, int limit)
{
    const SearchQuery query(text, byStem);
    if (query.isEmpty() || limit <= 0)
        return {};
    if (!byStem)
        return _run(query.matchExpression(), limit);
    // The forms of a stem: the stem as typed, and the stems of the words written as typed.
    QStringList alternatives { u'(' + query.matchExpression() + u')' };
    QStringList surfaces;
    for (const QString& word : query.words())
        surfaces << QStringLiteral("surface : \"%1\"").arg(word);
    for (const QString& stem : _stemsOf(surfaces.join(QStringLiteral(" AND ")))) {
        const SearchQuery stemQuery(stem, true);
        if (!stemQuery.isEmpty())
            alternatives << u'(' + stemQuery.matchExpression() + u')';
    }
    alternatives.removeDuplicates();
    return _run(alternatives.join(QStringLiteral(" OR ")), limit);
}

QStringList LibraryIndex::_stemsOf(const QString& expression)
{
    const StatementReset reset { _stems };
    const QByteArray match = expression.toUtf8();
    sqlite3_bind_text(_stems, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
    QStringList stems;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_stems)) == SQLITE_ROW)
        stems << columnText(_stems, 0);
    if (step != SQLITE_DONE)
        _fail(step);
    return stems;
}

QList<SearchHit> LibraryIndex::_run(const QString& expression, int limit)
{
    const StatementReset reset { _hits };
    const QByteArray match = expression.toUtf8();
    sqlite3_bind_text(_hits, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_hits, 2, limit);
    QList<SearchHit> hits;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_hits)) == SQLITE_ROW) {
        SearchHit hit;
        hit.book = columnText(_hits, 0);
        hit.part = columnText(_hits, 1);
        hit.section = columnText(_hits, 2);
        hit.chapter = columnText(_hits, 3);
        hit.slokano = columnText(_hits, 4);
        const QStringList lines = columnText(_hits, 5).split(u'\n');
        hit.lineNumber = sqlite3_column_int(_hits, 6);
        hit.word = columnText(_hits, 7);
        hit.stem = columnText(_hits, 9);
        hit.meaning = columnText(_hits, 10);
        cutLine(hit, hit.lineNumber >= 0 && hit.lineNumber < lines.size() ? lines[hit.lineNumber] : QString(),
            columnText(_hits, 8));
        hits << hit;
    }
    if (step != SQLITE_DONE)
        _fail(step);
    return hits;
}
