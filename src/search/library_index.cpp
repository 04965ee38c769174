/*
 * Reads search results from a SQLite full-text index opened read-only. The constructor refuses
 * anything but a regular file, restricts the connection, checks that the tables are exactly those
 * SearchIndexBuilder makes, and prepares the statements every search reuses. search() turns a
 * parsed query into FTS5 MATCH expressions and runs them, exact keys before loose ones, then the
 * likeliest completions of an open last word, keeping verse ids up to the limit. _hits() then
 * reads each verse and its analysed words to pick the matched word and cut its line. A clock
 * restarted per query and an interrupted flag feed the progress handler that stops long
 * statements, and _fail turns each SQLite error into a ContentError.
 */
#include "library_index.h"

#include "content_error.h"
#include "query_reader.h"
#include "search_index_builder.h"
#include "search_keys.h"
#include "sqlite_support.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

using SqliteSupport::columnText;
using SqliteSupport::StatementReset;

const QString LibraryIndex::interruptedMessage = QStringLiteral("The search was stopped");

// What the found verses are matched against, word by word, in _hits: exact, loose and meaning keys
// for a plain search, or stems and their loose keys when byStem is set.
struct LibraryIndex::Wanted {
    QSet<QString> exact;
    QSet<QString> loose;
    QSet<QString> meaning;
    QSet<QString> stem;
    QSet<QString> stemLoose;
    bool byStem = false;
};

namespace {

QString reasonFor(int code)
{
    // The low byte of an extended result code is its primary code, so every SQLITE_TOOBIG or
    // SQLITE_INTERRUPT variant gets these wordings.
    switch (code & 0xff) {
    case SQLITE_TOOBIG:
        return QStringLiteral("it holds a value larger than a search index has");
    case SQLITE_INTERRUPT:
        // A limit of 5000 ms reads as 5 seconds; integer division drops any remainder.
        return QStringLiteral("a search in it took longer than %1 seconds").arg(LibraryIndex::queryTimeLimitMs / 1000);
    default:
        return SqliteSupport::reasonFor(code, QStringLiteral("a search index"));
    }
}

QString quoted(const QString& key)
{
    // An FTS5 string has its inner quotes doubled, so ab"c becomes "ab""c" and the key is matched
    // as text rather than read as query syntax.
    QString text = key;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// "k" or ("k1" OR "k2" ...), distinct keys; "" for none.
QString anyOf(const QStringList& keys)
{
    QStringList distinct;
    for (const QString& key : keys) {
        if (!key.isEmpty() && !distinct.contains(key))
            distinct << key;
    }
    QStringList terms;
    for (const QString& key : std::as_const(distinct))
        terms << quoted(key);
    // One key gives "a" with no parentheses; [a, a, b] gives ("a" OR "b"); an empty list gives "".
    if (terms.size() <= 1)
        return terms.value(0);
    return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

// Like anyOf, but over whole sub-expressions, which are joined unquoted.
QString either(const QStringList& alternatives)
{
    QStringList kept;
    for (const QString& alternative : alternatives) {
        if (!alternative.isEmpty() && !kept.contains(alternative))
            kept << alternative;
    }
    if (kept.size() <= 1)
        return kept.value(0);
    return u'(' + kept.join(QStringLiteral(" OR ")) + u')';
}

// FTS5 column filters: surface keys match the text and words columns, loose keys their _loose
// twins, and meaning keys the meaning column.
const QString surfaceColumns = QStringLiteral("{text words} : ");
const QString looseColumns = QStringLiteral("{text_loose words_loose} : ");
const QString meaningColumn = QStringLiteral("meaning : ");

enum class Kind { Exact, Loose };

// The keys of one typed word that a tier looks for: surface keys and meaning keys.
struct WordKeys {
    QStringList surface;
    QStringList meaning;
};

// One expression: every group of the query, with `last` (when given) in place of the last word's keys.
QString expressionFor(const QueryReader& query, Kind kind, int reading, const WordKeys* last)
{
    // Groups are joined with AND. A group that yields no alternative empties the whole expression,
    // which collect then skips.
    const QString& columns = kind == Kind::Exact ? surfaceColumns : looseColumns;
    const auto& words = query.words();
    QStringList parts;
    for (const QueryReader::Group& group : query.groups()) {
        if (group.phrase) {
            // The words in order: one sequence per reading (or per loose spelling).
            QStringList alternatives;
            // Exact phrases take one sequence, for the given reading; loose phrases take one per
            // loose spelling of the word that has the most. Example: loose keys [a1, a2] and [b1]
            // give "a1" + "b1" and "a2" + "b1", each word's last key standing in once it has no
            // more.
            int sequences = 1;
            if (kind == Kind::Exact) {
                sequences = 1;
            } else {
                for (qsizetype i = group.first; i < group.first + group.count; ++i)
                    sequences = std::max(sequences, int(words[i].loose.size()));
            }
            for (int s = 0; s < sequences; ++s) {
                QStringList phrase;
                for (qsizetype i = group.first; i < group.first + group.count; ++i) {
                    const QStringList& keys = kind == Kind::Exact ? words[i].exact : words[i].loose;
                    const qsizetype at = kind == Kind::Exact ? std::min<qsizetype>(reading, keys.size() - 1)
                                                             : std::min<qsizetype>(s, keys.size() - 1);
                    // A word with no key at this place would make the sequence unmatchable, so the
                    // whole sequence is dropped.
                    if (at < 0 || keys[at].isEmpty()) {
                        phrase.clear();
                        break;
                    }
                    phrase << quoted(keys[at]);
                }
                if (!phrase.isEmpty())
                    alternatives << columns + u'(' + phrase.join(QStringLiteral(" + ")) + u')';
            }
            QStringList meaningPhrase;
            // The meaning phrase becomes an alternative only when every word of the group has a
            // meaning key.
            for (qsizetype i = group.first; i < group.first + group.count; ++i) {
                if (words[i].meaning.isEmpty()) {
                    meaningPhrase.clear();
                    break;
                }
                meaningPhrase << quoted(words[i].meaning);
            }
            if (!meaningPhrase.isEmpty())
                alternatives << meaningColumn + u'(' + meaningPhrase.join(QStringLiteral(" + ")) + u')';
            const QString any = either(alternatives);
            if (any.isEmpty())
                return QString();
            parts << any;
            continue;
        }
        const QueryReader::Word& word = words[group.first];
        // Only the query's last word takes the keys given in last, which the completion tier
        // passes.
        const bool isLast = last && group.first == words.size() - 1;
        QStringList surface;
        QStringList meaning;
        if (isLast) {
            surface = last->surface;
            meaning = last->meaning;
        } else {
            if (kind == Kind::Exact)
                surface << word.exact.value(std::min<qsizetype>(reading, word.exact.size() - 1));
            else
                surface = word.loose;
            meaning << word.meaning;
        }
        QStringList alternatives;
        const QString surfaceTerms = anyOf(surface);
        if (!surfaceTerms.isEmpty())
            alternatives << columns + surfaceTerms;
        const QString meaningTerms = anyOf(meaning);
        if (!meaningTerms.isEmpty())
            alternatives << meaningColumn + meaningTerms;
        const QString any = either(alternatives);
        if (any.isEmpty())
            return QString();
        parts << any;
    }
    return parts.join(QStringLiteral(" AND "));
}

// The line cut around the word as it stands there: the sandhi form first, then the word.
void cutLine(SearchHit& hit, const QString& line, const QStringList& forms)
{
    // Forms are tried in order, so the sandhi form wins when both occur. If none is found, the
    // whole line goes to lineAfter and lineBefore and lineMatch stay empty.
    for (const QString& form : forms) {
        if (form.isEmpty())
            continue;
        // An occurrence that ends inside a letter (before a vowel sign or a virama) is another word.
        qsizetype at = line.indexOf(form);
        // Each rejected occurrence restarts the search one character later.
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

bool anyKeyIn(const QString& text, const QSet<QString>& exact, const QSet<QString>& loose)
{
    // A token matches by its exact key or by its loose key, each checked against its own set.
    for (const QString& token : SearchKeys::words(text)) {
        if (exact.contains(SearchKeys::exactKey(token)) || loose.contains(SearchKeys::looseKey(token)))
            return true;
    }
    return false;
}

// The upper end of the keys that begin with `prefix` (bytewise, as SQLite compares text).
QByteArray afterPrefix(QByteArray prefix)
{
    // Strips trailing 0xFF bytes, then raises the last byte: "ab" gives "ac", so term < "ac" takes
    // every term starting with "ab". toUtf8 never writes 0xFF, so for these prefixes only the
    // increment applies.
    while (!prefix.isEmpty() && quint8(prefix.back()) == 0xFF)
        prefix.chop(1);
    if (!prefix.isEmpty())
        prefix.back() = char(quint8(prefix.back()) + 1);
    return prefix;
}

} // namespace

QString LibraryIndex::unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The search index %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

LibraryIndex::LibraryIndex(const QString& path)
    : _path(path)
{
    // Only a regular file: a FIFO or a device would block the opening or never end.
    struct stat info {};
    // stat follows symlinks, so a link to a regular file is accepted.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw ContentError::exception(unreadableMessage(path, QStringLiteral("the file cannot be opened")));
    if (!S_ISREG(info.st_mode))
        throw ContentError::exception(unreadableMessage(path, QStringLiteral("it is not a regular file")));

    // A file: URI with immutable=1 tells SQLite the file cannot change, so it takes no locks and
    // does not watch for changes by other processes.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    const int opened = sqlite3_open_v2(
        uri.constData(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // sqlite3_open_v2 may return a handle even when it fails, and SQLite asks that the handle be
    // closed either way. The catch does that and finalizes the statements prepared so far;
    // finalizing null does nothing.
    try {
        if (opened != SQLITE_OK)
            _fail(opened);
        // TRUSTED_SCHEMA off, DEFENSIVE on, and views, triggers and extension loading off. With
        // the ATTACH limit at 0, the connection works on this file's tables alone.
        sqlite3_db_config(_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        // A value longer than maxValueBytes fails with SQLITE_TOOBIG, which reasonFor words as a
        // value too large for a search index.
        sqlite3_limit(_db, SQLITE_LIMIT_LENGTH, maxValueBytes);
        sqlite3_limit(_db, SQLITE_LIMIT_ATTACHED, 0);
        // SQLite calls _progress every 1000 virtual-machine steps, and it stops the statement when
        // interrupted or past the time limit.
        sqlite3_progress_handler(_db, 1000, &LibraryIndex::_progress, this);
        // The clock starts before the shape check, so that check is bounded by the time limit too.
        _startQuery();
        _checkShape();
        // ?2 is the number of rows wanted, returned in rowid order.
        _match = _prepare("SELECT rowid FROM verse_index WHERE verse_index MATCH ?1 ORDER BY rowid LIMIT ?2");
        // Looks at terms in [?2, ?3) of group ?1. At most 2000 of them are read, and of those the
        // 12 found in the most verses are kept, ties broken by term.
        _terms = _prepare("SELECT term FROM (SELECT term, verses FROM terms WHERE grp = ?1 AND term >= ?2 AND term < ?3"
                          " LIMIT 2000) ORDER BY verses DESC, term LIMIT 12");
        _forms = _prepare("SELECT stem FROM forms WHERE form = ?1 LIMIT 16");
        _verse = _prepare("SELECT book, part, section, chapter, slokano, lines, first_word, word_count FROM verses"
                          " WHERE id = ?1");
        // A verse's words are the id range [first_word, first_word + word_count).
        _words = _prepare("SELECT line, word, sandhied, stem, meaning FROM words WHERE id >= ?1 AND id < ?2"
                          " ORDER BY id");
    } catch (...) {
        for (sqlite3_stmt* statement : { _match, _terms, _forms, _verse, _words })
            sqlite3_finalize(statement);
        sqlite3_close_v2(_db);
        throw;
    }
}

LibraryIndex::~LibraryIndex()
{
    // _book is prepared only on the first hasBook call, so it may be null here; finalizing null
    // does nothing.
    for (sqlite3_stmt* statement : { _match, _terms, _forms, _verse, _words, _book })
        sqlite3_finalize(statement);
    sqlite3_close_v2(_db);
}

void LibraryIndex::interrupt()
{
    // The flag makes _fail report the stop as interruptedMessage, while sqlite3_interrupt stops
    // the statement running now.
    _interrupted = true;
    sqlite3_interrupt(_db);
}

int LibraryIndex::_progress(void* self)
{
    auto* index = static_cast<LibraryIndex*>(self);
    // Returning nonzero makes SQLite abort with SQLITE_INTERRUPT. A timeout without the flag is
    // reported as a search that took too long.
    return index->_interrupted || index->_queryClock.hasExpired(queryTimeLimitMs) ? 1 : 0;
}

void LibraryIndex::_startQuery() { _queryClock.start(); }

bool LibraryIndex::hasBook(const QString& book)
{
    // Both answers are cached per book, so each book name costs at most one query per index.
    const auto known = _books.constFind(book);
    if (known != _books.constEnd())
        return *known;
    if (!_book)
        _book = _prepare("SELECT 1 FROM verses WHERE book = ?1 LIMIT 1");
    // Restarts the clock so the time limit counts from this query, not from the last search.
    _startQuery();
    const bool found = !_column(_book, book).isEmpty();
    _books.insert(book, found);
    return found;
}

void LibraryIndex::_traced(sqlite3_stmt* statement)
{
    if (!_tracing)
        return;
    char* sql = sqlite3_expanded_sql(statement);
    // The expanded SQL shows the bound values. A null result from SQLite is kept as an empty
    // entry.
    _trace << QByteArray(sql ? sql : "");
    sqlite3_free(sql);
}

sqlite3_stmt* LibraryIndex::_prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite these statements are kept for the index's life.
    const int prepared = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (prepared != SQLITE_OK)
        _fail(prepared);
    return statement;
}

void LibraryIndex::_fail(int code)
{
    // The connection's extended code is more precise than the step's. Before the connection
    // exists, or when the extended code is 0, the given code is used.
    const int extended = _db ? sqlite3_extended_errcode(_db) : code;
    // Only an interruption asked for through interrupt() gives interruptedMessage; a timeout gets
    // the unreadable message.
    if ((extended & 0xff) == SQLITE_INTERRUPT && _interrupted)
        throw ContentError::exception(interruptedMessage);
    throw ContentError::exception(unreadableMessage(_path, reasonFor(extended ? extended : code)));
}

// The tables must be those of an index and nothing else: no view, no trigger, no other table or
// index, the builder's own statements for its tables.
void LibraryIndex::_checkShape()
{
    // Collects rows of type|name|table|sql sorted by name, and returns the last step code:
    // SQLITE_DONE when every row was read.
    const auto schemaOf = [](sqlite3* db, QStringList& rows) {
        sqlite3_stmt* statement = nullptr;
        int step = sqlite3_prepare_v2(
            db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", -1, &statement, nullptr);
        // A failed prepare leaves step at its error code, which ends the loop and is returned.
        while (step == SQLITE_OK || step == SQLITE_ROW) {
            step = sqlite3_step(statement);
            if (step == SQLITE_ROW) {
                const QString name = columnText(statement, 1);
                // The full-text table's own tables (name_data, name_idx, ...) are its engine's: their
                // kind and name are checked, their wording is the engine's.
                const bool shadow = name.startsWith(QLatin1String("verse_index_"));
                rows << columnText(statement, 0) + u'|' + name + u'|' + columnText(statement, 2) + u'|'
                        + (shadow ? QString() : columnText(statement, 3));
            }
        }
        sqlite3_finalize(statement);
        return step;
    };
    // The expected rows are built once per process by running the builder's statements in an
    // in-memory database, so any change to the builder's schema changes what is accepted.
    static const QStringList expected = [&schemaOf] {
        sqlite3* memory = nullptr;
        QStringList rows;
        if (sqlite3_open(":memory:", &memory) == SQLITE_OK) {
            for (const QString& statement : SearchIndexBuilder::schema())
                sqlite3_exec(memory, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
            schemaOf(memory, rows);
        }
        sqlite3_close(memory);
        return rows;
    }();
    QStringList found;
    const int step = schemaOf(_db, found);
    // An error while reading the schema itself goes through _fail.
    if (step != SQLITE_DONE)
        _fail(step);
    sqlite3_stmt* version = _prepare("PRAGMA user_version");
    const int versionStep = sqlite3_step(version);
    const int userVersion = versionStep == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
    sqlite3_finalize(version);
    // A mismatch with a user_version of 1 or more that differs from the builder's gets the
    // other-version message. An unset version (0), a version that could not be read (-1) or a
    // matching one gets the general message.
    if (found != expected) {
        const QString reason = userVersion >= 1 && userVersion != SearchIndexBuilder::schemaVersion
            ? QStringLiteral("it was made for another version of the reader; build it again")
            : QStringLiteral("its tables are not those of a search index");
        throw ContentError::exception(unreadableMessage(_path, reason));
    }
}

QList<qint64> LibraryIndex::_verses(const QString& expression, int limit)
{
    // Returns at most limit rowids of verse_index, in rowid order.
    const StatementReset reset { _match };
    const QByteArray match = expression.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so match may go out of scope before the step.
    sqlite3_bind_text(_match, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_match, 2, limit);
    _traced(_match);
    QList<qint64> ids;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(_match)) == SQLITE_ROW)
        ids << sqlite3_column_int64(_match, 0);
    if (step != SQLITE_DONE)
        _fail(step);
    return ids;
}

QStringList LibraryIndex::_column(sqlite3_stmt* statement, const QString& first, const QString& second)
{
    const StatementReset reset { statement };
    const QByteArray one = first.toUtf8();
    const QByteArray two = second.toUtf8();
    sqlite3_bind_text(statement, 1, one.constData(), int(one.size()), SQLITE_TRANSIENT);
    // A null second leaves parameter 2 unbound, as the one-parameter statements _forms and _book
    // need.
    if (!second.isNull())
        sqlite3_bind_text(statement, 2, two.constData(), int(two.size()), SQLITE_TRANSIENT);
    _traced(statement);
    QStringList values;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        values << columnText(statement, 0);
    if (step != SQLITE_DONE)
        _fail(step);
    return values;
}

QStringList LibraryIndex::_prefixTerms(int group, const QStringList& prefixes)
{
    QStringList terms;
    // Each prefix gives up to 12 terms. Terms already found for an earlier prefix are not
    // repeated, so the result keeps first-found order.
    for (const QString& prefix : prefixes) {
        if (prefix.isEmpty())
            continue;
        const StatementReset reset { _terms };
        const QByteArray from = prefix.toUtf8();
        const QByteArray to = afterPrefix(from);
        sqlite3_bind_int(_terms, 1, group);
        sqlite3_bind_text(_terms, 2, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(_terms, 3, to.constData(), int(to.size()), SQLITE_TRANSIENT);
        _traced(_terms);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(_terms)) == SQLITE_ROW) {
            const QString term = columnText(_terms, 0);
            if (!terms.contains(term))
                terms << term;
        }
        if (step != SQLITE_DONE)
            _fail(step);
    }
    return terms;
}

QList<SearchHit> LibraryIndex::search(const QString& text, bool byStem, int limit)
{
    // Each search resets the flag, the trace and the clock, so an earlier interrupt() or slow
    // query does not carry over.
    _interrupted = false;
    _trace.clear();
    _startQuery();
    const QueryReader query(text);
    // An empty query, or a limit of 0 or less, finds nothing and reads no table.
    if (query.isEmpty() || limit <= 0)
        return {};
    const auto& words = query.words();

    Wanted wanted;
    wanted.byStem = byStem;
    QStringList expressions; // in rank order
    if (byStem) {
        // Every typed word: its stems, exact then loose.
        QStringList exactParts, looseParts;
        for (const QueryReader::Word& word : words) {
            QStringList stems = word.exact;
            QStringList looseStems = word.loose;
            for (const QString& key : word.exact)
                stems += _column(_forms, key);
            for (const QString& key : word.loose) {
                for (const QString& stem : _column(_forms, key))
                    looseStems << SearchKeys::looseKey(stem);
            }
            for (const QString& stem : std::as_const(stems)) {
                wanted.stem.insert(stem);
                looseStems << SearchKeys::looseKey(stem);
            }
            for (const QString& stem : std::as_const(looseStems))
                wanted.stemLoose.insert(stem);
            exactParts << QStringLiteral("stem : ") + anyOf(stems);
            looseParts << QStringLiteral("stem_loose : ") + anyOf(looseStems);
        }
        expressions << exactParts.join(QStringLiteral(" AND ")) << looseParts.join(QStringLiteral(" AND "));
    } else {
        for (const QueryReader::Word& word : words) {
            for (const QString& key : word.exact)
                wanted.exact.insert(key);
            for (const QString& key : word.loose)
                wanted.loose.insert(key);
            if (!word.meaning.isEmpty())
                wanted.meaning.insert(word.meaning);
        }
        // The exact tier is one expression per reading joined with OR; the loose tier follows it.
        QStringList exact;
        for (int reading = 0; reading < query.readingCount(); ++reading)
            exact << expressionFor(query, Kind::Exact, reading, nullptr);
        expressions << either(exact) << expressionFor(query, Kind::Loose, 0, nullptr);
    }

    QList<qint64> ids;
    QSet<qint64> seen;
    // Expressions run in rank order; each later one only adds verses not yet found, until the
    // limit is reached.
    const auto collect = [&](const QString& expression) {
        if (expression.isEmpty() || ids.size() >= limit)
            return;
        // The verses already found come again: ask for enough to fill the limit past them.
        for (const qint64 id : _verses(expression, limit + int(ids.size()))) {
            if (ids.size() < limit && !seen.contains(id)) {
                seen.insert(id);
                ids << id;
            }
        }
    };
    for (const QString& expression : std::as_const(expressions))
        collect(expression);

    // Prefix completion only tops up a plain search whose last word is open and whose tiers left
    // room under the limit.
    if (!byStem && query.lastWordIsOpen() && ids.size() < limit) {
        // The last word as the start of the likeliest longer words (their keys from the terms table,
        // never a prefix scan of the whole full-text index).
        const QueryReader::Word& last = words.back();
        QStringList prefixes;
        // Exact completions start from prefixOf of each exact key, loose ones from the loose keys
        // themselves. The meaning terms found for the exact tier serve the loose tier too.
        for (const QString& key : last.exact)
            prefixes << QueryReader::prefixOf(key);
        prefixes.removeDuplicates();
        const WordKeys exactKeys { _prefixTerms(SearchIndexBuilder::SurfaceTerms, prefixes),
            last.meaning.isEmpty() ? QStringList() : _prefixTerms(SearchIndexBuilder::MeaningTerms, { last.meaning }) };
        const WordKeys looseKeys { _prefixTerms(SearchIndexBuilder::LooseSurfaceTerms, last.loose), exactKeys.meaning };
        // The completed keys join wanted so that _hits finds and marks the words they match.
        for (const QString& key : exactKeys.surface)
            wanted.exact.insert(key);
        for (const QString& key : looseKeys.surface)
            wanted.loose.insert(key);
        for (const QString& key : exactKeys.meaning)
            wanted.meaning.insert(key);
        QStringList exactPrefix;
        for (int reading = 0; reading < query.readingCount(); ++reading)
            exactPrefix << expressionFor(query, Kind::Exact, reading, &exactKeys);
        collect(either(exactPrefix));
        collect(expressionFor(query, Kind::Loose, 0, &looseKeys));
    }
    return _hits(ids, wanted);
}

// Hits follow the order of ids. A verse whose row is missing is left out, so there may be fewer
// hits than ids.
QList<SearchHit> LibraryIndex::_hits(const QList<qint64>& ids, const Wanted& wanted)
{
    QList<SearchHit> hits;
    for (const qint64 id : ids) {
        SearchHit hit;
        QStringList lines;
        qint64 firstWord = 0, wordCount = 0;
        {
            const StatementReset reset { _verse };
            sqlite3_bind_int64(_verse, 1, id);
            _traced(_verse);
            const int step = sqlite3_step(_verse);
            if (step != SQLITE_ROW) {
                if (step == SQLITE_DONE)
                    continue; // a row of the full-text table without its verse: nothing to show
                _fail(step);
            }
            hit.book = columnText(_verse, 0);
            hit.part = columnText(_verse, 1);
            hit.section = columnText(_verse, 2);
            hit.chapter = columnText(_verse, 3);
            hit.slokano = columnText(_verse, 4);
            lines = columnText(_verse, 5).split(u'\n');
            firstWord = sqlite3_column_int64(_verse, 6);
            // word_count is clamped to [0, maxWordsPerVerse], which bounds the word range read
            // next whatever the row holds.
            wordCount = std::clamp<qint64>(sqlite3_column_int64(_verse, 7), 0, maxWordsPerVerse);
        }
        bool first = true;
        {
            const StatementReset reset { _words };
            sqlite3_bind_int64(_words, 1, firstWord);
            sqlite3_bind_int64(_words, 2, firstWord + wordCount);
            _traced(_words);
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(_words)) == SQLITE_ROW) {
                const QString word = columnText(_words, 1);
                const QString sandhied = columnText(_words, 2);
                const QString stem = columnText(_words, 3);
                const QString meaning = columnText(_words, 4);
                bool matched = false;
                // By stem, only the stem column is compared. Otherwise the word is checked, then
                // its sandhi form, then each meaning token by its meaning key.
                if (wanted.byStem) {
                    matched = anyKeyIn(stem, wanted.stem, wanted.stemLoose);
                } else {
                    matched = anyKeyIn(word, wanted.exact, wanted.loose)
                        || anyKeyIn(sandhied, wanted.exact, wanted.loose);
                    for (const QString& token : SearchKeys::words(meaning)) {
                        if (matched)
                            break;
                        matched = wanted.meaning.contains(SearchKeys::meaningKey(token));
                    }
                }
                if (!matched)
                    continue;
                // matchedWords collects each distinct matching word; only the first match sets the
                // line, word, stem and meaning.
                if (!hit.matchedWords.contains(word))
                    hit.matchedWords << word;
                if (first) {
                    first = false;
                    hit.lineNumber = sqlite3_column_int(_words, 0);
                    hit.word = word;
                    hit.stem = stem;
                    hit.meaning = meaning;
                    // A line number outside the verse's lines cuts an empty line, leaving all
                    // three parts empty.
                    cutLine(hit, hit.lineNumber >= 0 && hit.lineNumber < lines.size() ? lines[hit.lineNumber] : QString(),
                        { sandhied, word });
                }
            }
            if (step != SQLITE_DONE)
                _fail(step);
        }
        // When no analysed word matches, the lines' own tokens are checked against the exact and
        // loose keys; meaning and stem keys play no part here.
        if (first) {
            // Found by the words of its lines (a phrase, or a verse without an analysis).
            for (qsizetype number = 0; number < lines.size(); ++number) {
                for (const QString& token : SearchKeys::words(lines[number])) {
                    if (!wanted.exact.contains(SearchKeys::exactKey(token))
                        && !wanted.loose.contains(SearchKeys::looseKey(token)))
                        continue;
                    if (!hit.matchedWords.contains(token))
                        hit.matchedWords << token;
                    if (first) {
                        first = false;
                        hit.lineNumber = int(number);
                        hit.word = token;
                        cutLine(hit, lines[number], { token });
                    }
                }
            }
            // If nothing matched at all, the first line is shown whole.
            if (first)
                hit.lineAfter = lines.value(0);
        }
        hits << hit;
    }
    return hits;
}
