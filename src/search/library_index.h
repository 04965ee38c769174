#pragma once

#include "search_hit.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>

struct sqlite3;
struct sqlite3_stmt;
class QueryReader;

// The search index of a library (built by SearchIndexBuilder), open read-only.
//
// The file is untrusted (it comes from a site or a download): it must be a regular file; it is
// opened immutable, with schema-defined functions not trusted, views and triggers disabled, and its
// tables must be exactly those an index has, in the builder's shape, or opening fails. Every query
// is bounded in time (queryTimeLimitMs, through a progress handler) and in the size of any value
// it reads (maxValueBytes); results are bounded by the caller's limit. Opening and searching block:
// the views run them on a worker thread (one search at a time per index).
class LibraryIndex {
public:
    explicit LibraryIndex(const QString& path); // throws ContentError
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    const QString& path() const { return _path; }

    // The verses that hold every word typed (the words of a quoted phrase in that order), at most
    // `limit`: verses matching the exact spellings first, then those matching the loose keys, then
    // those where the last word, still being typed, begins a longer word; each group in library
    // order. byStem: the verses holding a word whose stem is the typed word, or is the stem of a
    // word written as typed. Throws ContentError when the index fails or the search is stopped.
    QList<SearchHit> search(const QString& text, bool byStem, int limit = 100);

    // Whether the library has verses of the book (remembered per name). Throws ContentError.
    bool hasBook(const QString& book);

    // Stops the search running now (from any thread); it then fails with interruptedMessage.
    void interrupt();

    // For measuring: when on, every statement a search runs is kept, its values written in
    // (sqlite3_expanded_sql), until the next search starts.
    void setTracing(bool on) { _tracing = on; }
    const QList<QByteArray>& trace() const { return _trace; }

    // "The search index <path> could not be read: <reason>."
    static QString unreadableMessage(const QString& path, const QString& reason);
    static const QString interruptedMessage;

    static constexpr int queryTimeLimitMs = 3000;
    static constexpr int maxValueBytes = 1 << 20;
    static constexpr int maxWordsPerVerse = 2000;

private:
    struct Wanted; // the keys a verse's words are matched against
    struct Prepared;

    sqlite3_stmt* _prepare(const char* sql);
    [[noreturn]] void _fail(int code);
    void _checkShape();
    void _startQuery();
    QList<qint64> _verses(const QString& expression, int limit);
    QStringList _column(sqlite3_stmt* statement, const QString& first, const QString& second = QString());
    QStringList _prefixTerms(int group, const QStringList& prefixes);
    QList<SearchHit> _hits(const QList<qint64>& ids, const Wanted& wanted);
    static int _progress(void* self);
    void _traced(sqlite3_stmt* statement);

    QString _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _match = nullptr;
    sqlite3_stmt* _terms = nullptr;
    sqlite3_stmt* _forms = nullptr;
    sqlite3_stmt* _verse = nullptr;
    sqlite3_stmt* _words = nullptr;
    sqlite3_stmt* _book = nullptr;
    QHash<QString, bool> _books;
    QElapsedTimer _queryClock;
    std::atomic<bool> _interrupted { false };
    bool _tracing = false;
    QList<QByteArray> _trace;
};
