#pragma once

#include "search_hit.h"

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The search index of a library (built by tools/build_search_index.py), open read-only with its
// query prepared. Opening fails with a ContentError whose text names the file.
class LibraryIndex {
public:
    explicit LibraryIndex(const QString& path); // throws ContentError
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    const QString& path() const { return _path; }

    // The words that match the user's text, in library order, at most `limit`. An empty text, or
    // one without a word, finds nothing. byStem: the words whose stem is the typed one, or is the
    // stem of a word written as typed (the forms of that stem).
    QList<SearchHit> search(const QString& text, bool byStem, int limit = 100);

    // "The search index <path> could not be read: <reason>."
    static QString unreadableMessage(const QString& path, const QString& reason);

private:
    sqlite3_stmt* _prepare(const char* sql);
    [[noreturn]] void _fail(int code);
    QList<SearchHit> _run(const QString& expression, int limit);
    QStringList _stemsOf(const QString& expression);

    QString _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _hits = nullptr;
    sqlite3_stmt* _stems = nullptr;
};
