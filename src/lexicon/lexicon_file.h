#pragma once

#include "dictionary_entry.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite dictionary file, opened for the tolerant lookup: read-only and immutable (nothing is
// ever written beside it), its schema distrusted (no views, no triggers run), every query bounded
// in time. Files written by the reader's importer hold the keys table the looser steps use; older
// files answer the exact and form steps only. Failures throw ContentError naming the file.
// Not thread-safe: one thread at a time.
class LexiconFile {
public:
    explicit LexiconFile(const QString& path);
    ~LexiconFile();
    LexiconFile(const LexiconFile&) = delete;
    LexiconFile& operator=(const LexiconFile&) = delete;

    const QString& path() const { return _path; }
    bool hasKeys() const { return _byFold != nullptr; }

    void appendEntries(const QString& key, QList<DictionaryEntry>& result);
    void appendHeadwords(const QString& form, QStringList& result);
    // The keys whose fold (or skeleton) is the given one, appended when new.
    void appendKeysByFold(const QString& fold, QStringList& result);
    void appendKeysBySkeleton(const QString& skeleton, QStringList& result);
    // Up to `limit` keys that begin with `prefix`, in key order.
    QStringList keysWithPrefix(const QString& prefix, int limit);
    // The word (original spelling) of the first entry of a key; empty when none.
    QString wordOf(const QString& key);

    // What the about table says (name, description, source, entries); empty when absent.
    QString about(const QString& name);
    qint64 entryCount();
    // The names of the dictionaries the file holds (at most a few), in order of first entry.
    QStringList dictionaryNames();

private:
    sqlite3_stmt* _prepare(const char* sql);
    [[noreturn]] void _fail(int code);
    void _column(sqlite3_stmt* statement, const QString& value, QStringList& result);

    QString _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _entries = nullptr;
    sqlite3_stmt* _forms = nullptr;
    sqlite3_stmt* _byFold = nullptr;
    sqlite3_stmt* _bySkeleton = nullptr;
    sqlite3_stmt* _prefix = nullptr;
    sqlite3_stmt* _word = nullptr;
    bool _hasAbout = false;
    bool _asWritten = false; // its meanings keep their dictionary's layout (the about table's "layout")
    QElapsedTimer _timer; // since the current query began (the progress handler stops it when late)
};
