#pragma once

#include "dictionary_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// One dictionary file, open read-only with its two lookups prepared. Every failure (the file
// cannot be opened, is not an SQLite file, is damaged, or holds no entries table) is a
// ContentError whose text names the file.
class SqliteDictionaryFile {
public:
    explicit SqliteDictionaryFile(const QString& path); // opens; throws ContentError
    ~SqliteDictionaryFile();
    SqliteDictionaryFile(const SqliteDictionaryFile&) = delete;
    SqliteDictionaryFile& operator=(const SqliteDictionaryFile&) = delete;

    const QString& path() const { return _path; }

    // The entries stored under a normalised key, in row order; appended to result.
    void appendEntries(const QString& key, QList<DictionaryEntry>& result);
    // The headword keys a normalised inflected form leads to, in row order; appended when new.
    void appendHeadwords(const QString& form, QStringList& result);

    // "The dictionary file <path> could not be read: <reason>."
    static QString unreadableMessage(const QString& path, const QString& reason);

private:
    sqlite3_stmt* _prepare(const char* sql);
    [[noreturn]] void _fail(int code);
    void _bind(sqlite3_stmt* statement, const QString& key);

    QString _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _entries = nullptr;
    sqlite3_stmt* _forms = nullptr; // null when the file has no forms table
};
