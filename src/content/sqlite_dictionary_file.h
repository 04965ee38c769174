#pragma once

#include "dictionary_entry.h"
#include "untrusted_sqlite.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3_stmt;

// One dictionary file, open as an untrusted file (UntrustedSqlite: read-only, immutable, each
// lookup bounded in time and size) with its two lookups prepared. Every failure (the file cannot be
// opened, is not a regular file, is not an SQLite file, is damaged, holds no entries table or one
// of another shape, or a lookup passes a limit) is a ContentError whose text names the file.
class SqliteDictionaryFile {
public:
    // Opens; throws ContentError.
    explicit SqliteDictionaryFile(const QString& path, UntrustedSqlite::Limits limits = {});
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

    QString _path;
    UntrustedSqlite _file;
    sqlite3_stmt* _entries = nullptr;
    sqlite3_stmt* _forms = nullptr; // null when the file has no forms table
};
