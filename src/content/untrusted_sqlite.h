#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite file the reader did not write itself (a dictionary, a search index from a site), open
// so that nothing in the file can run for long, take much memory, or change anything on disk:
//
// - opened read-only and immutable (no journal, no -wal or -shm file is made beside it, no lock is
//   taken), only when it is a regular file, checked without waiting on it (a FIFO is refused);
// - the schema is not trusted (functions in it run only where SQLite deems them harmless), views
//   and triggers are switched off, nothing can be attached, and no text or blob may be larger than
//   Limits::maxValueBytes (SQLite answers SQLITE_TOOBIG);
// - every query runs under a Query: it is stopped after Limits::queryMs, and its rows together may
//   hold at most Limits::maxResultBytes.
//
// Tables are checked before they are read (tableProblem): a view, a virtual table, or a column
// computed on reading is refused. Failures are told in plain words (failureReason).
//
// One object is used by one thread at a time.
class UntrustedSqlite {
public:
    struct Limits {
        int queryMs = 3000; // the longest one query (a lookup, a search) may run
        qint64 maxValueBytes = qint64(16) << 20; // the largest text or blob a query may read or make
        qint64 maxResultBytes = qint64(64) << 20; // the most that all rows of one query may hold
    };

    // Result codes of Query::next() besides SQLite's own.
    static constexpr int tookTooLong = 1 << 20;
    static constexpr int answerTooLarge = (1 << 20) + 1;
    static constexpr int notRegularFile = (1 << 20) + 2;

    UntrustedSqlite() = default;
    ~UntrustedSqlite();
    UntrustedSqlite(const UntrustedSqlite&) = delete;
    UntrustedSqlite& operator=(const UntrustedSqlite&) = delete;

    // Opens `path`; SQLITE_OK, notRegularFile or SQLite's code. A failed open leaves nothing open.
    // The first read of the file (and the place where a file that is not SQLite fails) is the
    // first query or tableProblem.
    int open(const QString& path, Limits limits);
    int open(const QString& path) { return open(path, Limits {}); }
    void close();
    sqlite3* handle() const { return _db; }
    const Limits& limits() const { return _limits; }

    // Prepares a statement kept for the connection's life; nullptr and the code in `code` on failure.
    sqlite3_stmt* prepare(const char* sql, int* code);

    // Why `table` cannot be read as a plain table holding `columns`: "" when it can; "missing" when
    // there is no table of that name. Otherwise a reason in plain words ("its table entries is a
    // view", "its table entries has no column meaning", "its table entries computes its column
    // meaning"). Reading the schema may itself fail: the code is then in `code` (else SQLITE_OK).
    QString tableProblem(const QString& table, const QStringList& columns, int* code);

    // One run of a prepared statement within the limits. Reset (and its bindings cleared) when it
    // goes, however the run ended.
    class Query {
    public:
        Query(UntrustedSqlite& file, sqlite3_stmt* statement);
        ~Query();
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;

        // SQLITE_ROW (a row is there, within the limits), SQLITE_DONE, tookTooLong, answerTooLarge
        // or SQLite's failure code (its extended form when there is one).
        int next();

    private:
        UntrustedSqlite& _file;
        sqlite3_stmt* _statement;
        qint64 _resultBytes = 0;
    };

    // The reason for a failure code of open(), next() or prepare(), in the reader's own words, for a
    // file that should be `what` ("a dictionary file").
    QString failureReason(int code, const QString& what) const;

    // Bytes one row counts for besides its texts (what holding it costs).
    static constexpr qint64 rowOverheadBytes = 64;

private:
    static int _onProgress(void* self);

    sqlite3* _db = nullptr;
    Limits _limits;
    QDeadlineTimer _deadline { QDeadlineTimer::Forever };
};
