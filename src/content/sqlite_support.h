#pragma once

// What the reader's SQLite files (dictionaries, the library's search index) share: failures in the
// reader's own words, statements reset when a query ends, and UTF-8 text columns.

#include <QString>
#include <sqlite3.h>

namespace SqliteSupport {

// The reason, in the reader's own words, for an SQLite result code, for a file that should be
// `what` ("a dictionary file", "a search index").
inline QString reasonFor(int code, const QString& what)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("it is not %1").arg(what);
    case SQLITE_CORRUPT:
        return QStringLiteral("the file is damaged");
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file cannot be opened");
    case SQLITE_IOERR:
        return QStringLiteral("reading the file failed");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("permission is denied");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds it locked");
    case SQLITE_NOMEM:
        return QStringLiteral("there is not enough memory");
    case SQLITE_ERROR:
        return QStringLiteral("its tables are not those of %1").arg(what);
    default:
        return QStringLiteral("an unexpected storage failure (code %1)").arg(code);
    }
}

// Opens `path` read-only into `db` (set even on failure, so the caller closes it); an SQLite result code.
inline int openReadOnly(const QString& path, sqlite3** db)
{
    const QByteArray name = path.toUtf8();
    return sqlite3_open_v2(name.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
}

// Resets a statement and drops its bindings when a query ends, however it ends.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

inline QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

} // namespace SqliteSupport
