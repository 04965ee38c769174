/*
 * Keeps bookmarks, notes and reading history in one SQLite file through the C API. Each query
 * builds a Statement, binds positional values, steps through its rows and is finalised when it
 * leaves scope; every SQLite error becomes a std::runtime_error with a readable message, which
 * callers show as text. A verse is stored as five text columns, and notes add a word position (-1
 * for the whole verse) and the word's text. Writes made of several statements, recording history
 * and importing, run inside BEGIN IMMEDIATE and are rolled back on any exception. Exports walk the
 * notes and bookmarks oldest first, as JSON for import or Markdown for reading.
 */
#include "study_store.h"

#include "state/verse_reference.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// One prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : _db(db)
    {
        // A length of -1 makes SQLite read the SQL up to its terminating NUL. On failure the
        // constructor throws, so a Statement is never used unprepared.
        if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("The study database could not be read: ") + sqlite3_errmsg(db));
    }
    // sqlite3_finalize accepts a null statement, so this is harmless when nothing was prepared.
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` is
        // destroyed when bind returns.
        sqlite3_bind_text(_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, qint64 value)
    {
        sqlite3_bind_int64(_statement, index, value);
        return *this;
    }
    // Binds five consecutive parameters: with first 1 the verse takes ?1 to ?5, and callers
    // continue from 6.
    Statement& bindAnchor(int first, const StudyAnchor& a)
    {
        bind(first, a.book).bind(first + 1, a.part).bind(first + 2, a.section).bind(first + 3, a.chapter);
        return bind(first + 4, a.slokano);
    }
    // true while a row is ready and false once the statement is done. Any other code, including
    // SQLITE_BUSY after the busy timeout, throws.
    bool step()
    {
        const int rc = sqlite3_step(_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw std::runtime_error(std::string("The study database could not be written: ") + sqlite3_errmsg(_db));
    }
    QString text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        // A NULL column gives a null QString. The byte count is passed, so the text is not cut at
        // an embedded zero.
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(_statement, column)) : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(_statement, column); }
    // Reads only the five verse columns; the word fields keep their defaults.
    StudyAnchor anchor(int first) const
    {
        StudyAnchor a;
        a.book = text(first);
        a.part = text(first + 1);
        a.section = text(first + 2);
        a.chapter = text(first + 3);
        a.slokano = text(first + 4);
        return a;
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

// Times are stored as milliseconds since the epoch and read back as UTC.
QDateTime fromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// noteFrom reads these by index (0 id, 1 to 5 the verse, 6 word_position through 14 modified), so
// this order and those indices must change together.
constexpr const char* noteColumns = "id, book, part, section, chapter, slokano, word_position, word_text, text, lemma, "
                                    "every_occurrence, detached, verse_lines, created, modified";

Note noteFrom(const Statement& s)
{
    Note n;
    n.id = s.integer(0);
    n.anchor = s.anchor(1);
    n.anchor.wordPosition = int(s.integer(6));
    n.anchor.wordText = s.text(7);
    n.text = s.text(8);
    n.lemma = s.text(9);
    n.everyOccurrence = s.integer(10) != 0;
    n.detached = s.integer(11) != 0;
    const QString lines = s.text(12);
    // The lines are stored joined with '\n'. An empty column gives an empty list, since splitting
    // "" would give one empty line.
    n.verseLines = lines.isEmpty() ? QStringList() : lines.split(u'\n');
    n.created = fromMs(s.integer(13));
    n.modified = fromMs(s.integer(14));
    return n;
}

QJsonObject anchorJson(const StudyAnchor& a)
{
    QJsonObject o { { "book", a.book }, { "part", a.part }, { "section", a.section }, { "chapter", a.chapter },
        { "slokano", a.slokano } };
    // Word fields are written only for word notes, and anchorFrom defaults them when they are
    // absent.
    if (a.isWord()) {
        o.insert("wordPosition", a.wordPosition);
        o.insert("wordText", a.wordText);
    }
    return o;
}

StudyAnchor anchorFrom(const QJsonObject& o)
{
    StudyAnchor a;
    a.book = o.value("book").toString();
    a.part = o.value("part").toString();
    a.section = o.value("section").toString();
    a.chapter = o.value("chapter").toString();
    a.slokano = o.value("slokano").toString();
    // A missing or non-integer position reads as -1, a whole-verse anchor.
    a.wordPosition = o.contains("wordPosition") ? o.value("wordPosition").toInt(-1) : -1;
    a.wordText = o.value("wordText").toString();
    return a;
}

} // namespace

StudyStore::StudyStore(const QString& file)
{
    const QFileInfo info(file);
    // An existing path that is not a regular file, a folder for instance, is refused before SQLite
    // would try it.
    if (info.exists() && !info.isFile())
        throw std::runtime_error(QStringLiteral("The study database %1 is not a regular file.").arg(file).toStdString());
    // The parent folder is created first so that SQLITE_OPEN_CREATE can make the file.
    QDir().mkpath(info.absolutePath());
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure, and it must be closed; a null
        // handle means none could be allocated.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error(QStringLiteral("The study database %1 could not be opened: %2")
                                     .arg(file, QString::fromStdString(message))
                                     .toStdString());
    }
    // A connection that finds the file locked waits up to 2000 ms before a statement fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(_db, 2000);
    try {
        _exec("PRAGMA journal_mode=WAL");
        _exec("PRAGMA synchronous=NORMAL"); // in WAL mode a committed change survives the process being killed
        // IF NOT EXISTS lets every opening run the same schema without touching existing data.
        _exec("CREATE TABLE IF NOT EXISTS bookmarks (id INTEGER PRIMARY KEY, book TEXT NOT NULL, part TEXT NOT NULL, "
              "section TEXT NOT NULL, chapter TEXT NOT NULL, slokano TEXT NOT NULL, label TEXT NOT NULL, "
              "created INTEGER NOT NULL)");
        _exec("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, book TEXT NOT NULL, part TEXT NOT NULL, "
              "section TEXT NOT NULL, chapter TEXT NOT NULL, slokano TEXT NOT NULL, word_position INTEGER NOT NULL, "
              "word_text TEXT NOT NULL, text TEXT NOT NULL, lemma TEXT NOT NULL, every_occurrence INTEGER NOT NULL, "
              "detached INTEGER NOT NULL, verse_lines TEXT NOT NULL, created INTEGER NOT NULL, "
              "modified INTEGER NOT NULL)");
        // The key on the five verse values keeps one history row per verse, which recordOpened's
        // INSERT OR REPLACE relies on.
        _exec("CREATE TABLE IF NOT EXISTS history (book TEXT NOT NULL, part TEXT NOT NULL, section TEXT NOT NULL, "
              "chapter TEXT NOT NULL, slokano TEXT NOT NULL, opened INTEGER NOT NULL, "
              "PRIMARY KEY (book, part, section, chapter, slokano))");
        _exec("CREATE INDEX IF NOT EXISTS notes_by_chapter ON notes (book, part, section, chapter)");
        _exec("CREATE INDEX IF NOT EXISTS bookmarks_by_chapter ON bookmarks (book, part, section, chapter)");
        _exec("CREATE INDEX IF NOT EXISTS history_by_time ON history (opened)");
    } catch (...) {
        sqlite3_close(_db);
        _db = nullptr;
        throw;
    }
}

StudyStore::~StudyStore() { sqlite3_close(_db); }

QString StudyStore::defaultFile()
{
    // The user's per-application data folder, as QStandardPaths resolves it for the running
    // application.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/study.sqlite");
}

void StudyStore::_exec(const char* sql) const
{
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        // The error text belongs to SQLite and is freed with sqlite3_free once copied.
        sqlite3_free(error);
        throw std::runtime_error("The study database could not be written: " + message);
    }
}

qint64 StudyStore::addBookmark(const StudyAnchor& anchor, const QString& label)
{
    Statement s(_db, "INSERT INTO bookmarks (book, part, section, chapter, slokano, label, created) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.bindAnchor(1, anchor).bind(6, label).bind(7, nowMs()).step();
    // The new row's id, read from this connection right after the insert.
    return sqlite3_last_insert_rowid(_db);
}

void StudyStore::removeBookmark(qint64 id)
{
    // An id with no row deletes nothing and does not throw.
    Statement s(_db, "DELETE FROM bookmarks WHERE id = ?");
    s.bind(1, id).step();
}

void StudyStore::setBookmarkLabel(qint64 id, const QString& label)
{
    Statement s(_db, "UPDATE bookmarks SET label = ? WHERE id = ?");
    s.bind(1, label).bind(2, id).step();
}

QList<Bookmark> StudyStore::bookmarks(const QString& book) const
{
    // ?1 is bound once and used twice: an empty book lists every book. The newest come first, with
    // ties broken by the higher id.
    Statement s(_db, "SELECT id, book, part, section, chapter, slokano, label, created FROM bookmarks "
                     "WHERE ?1 = '' OR book = ?1 ORDER BY created DESC, id DESC");
    s.bind(1, book);
    QList<Bookmark> out;
    while (s.step())
        out.append(Bookmark { s.integer(0), s.anchor(1), s.text(6), fromMs(s.integer(7)) });
    return out;
}

bool StudyStore::isBookmarked(const StudyAnchor& verse) const
{
    Statement s(_db, "SELECT 1 FROM bookmarks WHERE book = ? AND part = ? AND section = ? AND chapter = ? AND "
                     "slokano = ? LIMIT 1");
    s.bindAnchor(1, verse);
    return s.step();
}

qint64 StudyStore::addNote(const Note& note)
{
    Statement s(_db, "INSERT INTO notes (book, part, section, chapter, slokano, word_position, word_text, text, lemma, "
                     "every_occurrence, detached, verse_lines, created, modified) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Given times are kept, as on import; otherwise created is now and modified equals created.
    const qint64 created = note.created.isValid() ? note.created.toMSecsSinceEpoch() : nowMs();
    const qint64 modified = note.modified.isValid() ? note.modified.toMSecsSinceEpoch() : created;
    s.bindAnchor(1, note.anchor)
        .bind(6, qint64(note.anchor.wordPosition))
        .bind(7, note.anchor.wordText)
        .bind(8, note.text)
        .bind(9, note.lemma)
        .bind(10, qint64(note.everyOccurrence ? 1 : 0))
        .bind(11, qint64(note.detached ? 1 : 0))
        .bind(12, note.verseLines.join(u'\n'))
        .bind(13, created)
        .bind(14, modified)
        .step();
    return sqlite3_last_insert_rowid(_db);
}

void StudyStore::updateNote(qint64 id, const QString& text, bool everyOccurrence)
{
    // Only the text and option change; the anchor stays where it was.
    Statement s(_db, "UPDATE notes SET text = ?, every_occurrence = ?, modified = ? WHERE id = ?");
    s.bind(1, text).bind(2, qint64(everyOccurrence ? 1 : 0)).bind(3, nowMs()).bind(4, id).step();
}

void StudyStore::removeNote(qint64 id)
{
    Statement s(_db, "DELETE FROM notes WHERE id = ?");
    s.bind(1, id).step();
}

void StudyStore::setDetached(qint64 id, bool detached)
{
    Statement s(_db, "UPDATE notes SET detached = ? WHERE id = ?");
    s.bind(1, qint64(detached ? 1 : 0)).bind(2, id).step();
}

void StudyStore::moveToWord(qint64 id, int wordPosition)
{
    // Moving a note to a word also reattaches it.
    Statement s(_db, "UPDATE notes SET word_position = ?, detached = 0 WHERE id = ?");
    s.bind(1, qint64(wordPosition)).bind(2, id).step();
}

QList<Note> StudyStore::notes(const QString& book, const QString& search) const
{
    // instr(...) > 0 keeps notes whose text contains the search; an empty search or book matches
    // every note.
    const QByteArray sql = QByteArray("SELECT ") + noteColumns
        + " FROM notes WHERE (?1 = '' OR book = ?1) AND (?2 = '' OR instr(lower(text), lower(?2)) > 0) "
          "ORDER BY modified DESC, id DESC";
    Statement s(_db, sql.constData());
    s.bind(1, book).bind(2, search);
    QList<Note> out;
    while (s.step())
        out.append(noteFrom(s));
    return out;
}

QList<Note> StudyStore::notesOfVerse(const StudyAnchor& verse) const
{
    // Sorting by word_position puts verse notes, at -1, before word notes.
    const QByteArray sql = QByteArray("SELECT ") + noteColumns
        + " FROM notes WHERE book = ? AND part = ? AND section = ? AND chapter = ? AND slokano = ? "
          "ORDER BY word_position, id";
    Statement s(_db, sql.constData());
    s.bindAnchor(1, verse);
    QList<Note> out;
    while (s.step())
        out.append(noteFrom(s));
    return out;
}

QStringList StudyStore::markedVerses(const StudyAnchor& chapter) const
{
    // UNION removes duplicates, so a verse with both a note and a bookmark appears once. The
    // numbered parameters are shared by both halves.
    Statement s(_db, "SELECT slokano FROM notes WHERE book = ?1 AND part = ?2 AND section = ?3 AND chapter = ?4 "
                     "UNION SELECT slokano FROM bookmarks WHERE book = ?1 AND part = ?2 AND section = ?3 AND chapter = ?4");
    s.bind(1, chapter.book).bind(2, chapter.part).bind(3, chapter.section).bind(4, chapter.chapter);
    QStringList out;
    while (s.step())
        out.append(s.text(0));
    return out;
}

QStringList StudyStore::everywhereLemmas() const
{
    // Only lemmas of notes shown everywhere, once each; empty lemmas are excluded.
    Statement s(_db, "SELECT DISTINCT lemma FROM notes WHERE every_occurrence = 1 AND lemma <> ''");
    QStringList out;
    while (s.step())
        out.append(s.text(0));
    return out;
}

QStringList StudyStore::books() const
{
    // Books from all three tables, without duplicates, sorted by name.
    Statement s(_db, "SELECT book FROM bookmarks UNION SELECT book FROM notes UNION SELECT book FROM history "
                     "ORDER BY 1");
    QStringList out;
    while (s.step())
        out.append(s.text(0));
    return out;
}

// Replacing the row gives a verse opened again a new time, so it moves to the top. The trim then
// keeps the historyLimit newest rows: with a limit of N, opening an N+1th verse removes the
// oldest. Both statements commit together or not at all.
void StudyStore::recordOpened(const StudyAnchor& verse)
{
    _exec("BEGIN IMMEDIATE");
    try {
        Statement insert(_db, "INSERT OR REPLACE INTO history (book, part, section, chapter, slokano, opened) "
                              "VALUES (?, ?, ?, ?, ?, ?)");
        insert.bindAnchor(1, verse).bind(6, nowMs()).step();
        Statement trim(_db, "DELETE FROM history WHERE rowid NOT IN (SELECT rowid FROM history ORDER BY opened DESC, "
                            "rowid DESC LIMIT ?)");
        trim.bind(1, qint64(historyLimit)).step();
        _exec("COMMIT");
    } catch (...) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QList<HistoryEntry> StudyStore::history(const QString& book) const
{
    Statement s(_db, "SELECT book, part, section, chapter, slokano, opened FROM history WHERE ?1 = '' OR book = ?1 "
                     "ORDER BY opened DESC, rowid DESC");
    s.bind(1, book);
    QList<HistoryEntry> out;
    while (s.step())
        out.append(HistoryEntry { s.anchor(0), fromMs(s.integer(5)) });
    return out;
}

bool StudyStore::lastRead(StudyAnchor* verse) const
{
    // An empty history returns false and leaves *verse unchanged.
    Statement s(_db, "SELECT book, part, section, chapter, slokano FROM history ORDER BY opened DESC, rowid DESC LIMIT 1");
    if (!s.step())
        return false;
    *verse = s.anchor(0);
    return true;
}

QByteArray StudyStore::exportJson() const
{
    QJsonArray notesArray;
    const QList<Note> all = notes();
    // notes() lists by modified time newest first, so walking it backwards writes the least
    // recently changed first.
    for (auto it = all.crbegin(); it != all.crend(); ++it) { // oldest first, as they were written
        QJsonObject o = anchorJson(it->anchor);
        o.insert("text", it->text);
        if (!it->lemma.isEmpty())
            o.insert("lemma", it->lemma);
        o.insert("everyOccurrence", it->everyOccurrence);
        if (it->detached)
            o.insert("detached", true);
        o.insert("verseLines", QJsonArray::fromStringList(it->verseLines));
        // Times are written as ISO text with milliseconds, the form importJson parses.
        o.insert("created", it->created.toString(Qt::ISODateWithMs));
        o.insert("modified", it->modified.toString(Qt::ISODateWithMs));
        notesArray.append(o);
    }
    QJsonArray bookmarksArray;
    const QList<Bookmark> marks = bookmarks();
    for (auto it = marks.crbegin(); it != marks.crend(); ++it) {
        QJsonObject o = anchorJson(it->anchor);
        o.insert("label", it->label);
        o.insert("created", it->created.toString(Qt::ISODateWithMs));
        bookmarksArray.append(o);
    }
    // importJson accepts only files carrying this format value.
    const QJsonObject root { { "format", "quilloras-study" }, { "version", 1 }, { "notes", notesArray },
        { "bookmarks", bookmarksArray } };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int StudyStore::importJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error is reported with its byte offset before any transaction starts, so nothing is
    // written.
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(QStringLiteral("The notes file is not valid JSON (%1 at byte %2).")
                                     .arg(error.errorString())
                                     .arg(error.offset)
                                     .toStdString());
    const QJsonObject root = document.object();
    // document.object() is empty for a non-object document; the isObject check rejects those files
    // explicitly.
    if (!document.isObject() || root.value("format").toString() != QStringLiteral("quilloras-study"))
        throw std::runtime_error("The file is not a notes export of this reader.");
    int added = 0;
    _exec("BEGIN IMMEDIATE");
    try {
        for (const QJsonValue& value : root.value("notes").toArray()) {
            const QJsonObject o = value.toObject();
            Note n;
            n.anchor = anchorFrom(o);
            n.text = o.value("text").toString();
            // Entries without a book or text are skipped silently and not counted.
            if (n.anchor.book.isEmpty() || n.text.isEmpty())
                continue;
            n.lemma = o.value("lemma").toString();
            n.everyOccurrence = o.value("everyOccurrence").toBool();
            n.detached = o.value("detached").toBool();
            for (const QJsonValue& line : o.value("verseLines").toArray())
                n.verseLines.append(line.toString());
            // An unparsable time gives an invalid QDateTime, and addNote then uses now.
            n.created = QDateTime::fromString(o.value("created").toString(), Qt::ISODateWithMs);
            n.modified = QDateTime::fromString(o.value("modified").toString(), Qt::ISODateWithMs);
            // A note counts as present when its verse, word and text all match. Reads inside the
            // transaction see earlier inserts, so a duplicate within the file is skipped too.
            Statement same(_db, "SELECT 1 FROM notes WHERE book = ? AND part = ? AND section = ? AND chapter = ? AND "
                                "slokano = ? AND word_position = ? AND word_text = ? AND text = ? LIMIT 1");
            same.bindAnchor(1, n.anchor).bind(6, qint64(n.anchor.wordPosition)).bind(7, n.anchor.wordText).bind(8, n.text);
            if (same.step())
                continue;
            addNote(n);
            ++added;
        }
        for (const QJsonValue& value : root.value("bookmarks").toArray()) {
            const QJsonObject o = value.toObject();
            const StudyAnchor a = anchorFrom(o);
            const QString label = o.value("label").toString();
            if (a.book.isEmpty())
                continue;
            // A bookmark counts as present when the verse and label match.
            Statement same(_db, "SELECT 1 FROM bookmarks WHERE book = ? AND part = ? AND section = ? AND chapter = ? "
                                "AND slokano = ? AND label = ? LIMIT 1");
            same.bindAnchor(1, a).bind(6, label);
            if (same.step())
                continue;
            Statement insert(_db, "INSERT INTO bookmarks (book, part, section, chapter, slokano, label, created) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)");
            const QDateTime created = QDateTime::fromString(o.value("created").toString(), Qt::ISODateWithMs);
            insert.bindAnchor(1, a).bind(6, label).bind(7, created.isValid() ? created.toMSecsSinceEpoch() : nowMs()).step();
            ++added;
        }
        _exec("COMMIT");
    } catch (...) {
        // Any failure undoes every addition from this file, so the returned count is only ever of
        // committed rows.
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return added;
}

QString StudyStore::exportMarkdown() const
{
    QString out = QStringLiteral("# Notes\n");
    const QList<Note> all = notes();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const StudyAnchor& a = it->anchor;
        QString heading = VerseReference::text(a.book, a.part, a.section, a.chapter, a.slokano, {}, QString());
        // Positions are shown from 1: word position 0 prints as "word 1".
        if (a.isWord())
            heading += QStringLiteral(", word %1 (%2)").arg(a.wordPosition + 1).arg(a.wordText);
        if (it->detached)
            heading += QStringLiteral(" (detached)");
        out += QStringLiteral("\n## ") + heading.trimmed() + u'\n';
        if (!it->verseLines.isEmpty()) {
            out += u'\n';
            for (const QString& line : it->verseLines)
                out += QStringLiteral("> ") + line + u'\n';
        }
        out += u'\n' + it->text.trimmed() + u'\n';
    }
    return out;
}
