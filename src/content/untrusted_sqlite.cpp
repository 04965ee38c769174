#include "untrusted_sqlite.h"

#include "request_limits.h"
#include "sqlite_support.h"

#include <QFile>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// How often (in virtual machine steps) a running query looks at its clock.
constexpr int progressSteps = 1000;

} // namespace

UntrustedSqlite::~UntrustedSqlite() { close(); }

void UntrustedSqlite::close()
{
    sqlite3_close_v2(_db); // statements still prepared keep it until they are finalised
    _db = nullptr;
}

int UntrustedSqlite::open(const QString& path, Limits limits)
{
    close();
    _limits = limits;
    // A FIFO or a device would keep SQLite's open() waiting for ever: only a regular file is opened.
    // stat() follows links and never waits on what it looks at.
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return SQLITE_CANTOPEN;
    if (!S_ISREG(info.st_mode))
        return notRegularFile;

    // immutable: no lock, no journal, no -wal or -shm file; what the file holds is all it holds.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    const int opened
        = sqlite3_open_v2(uri.constData(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        close();
        return opened;
    }
    sqlite3_db_config(_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(_db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(_db, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(_limits.maxValueBytes, 0x7fffffff)));
    sqlite3_progress_handler(_db, progressSteps, &UntrustedSqlite::_onProgress, this);
    return SQLITE_OK;
}

int UntrustedSqlite::_onProgress(void* self)
{
    // Non-zero stops the query: it then fails with SQLITE_INTERRUPT.
    return static_cast<UntrustedSqlite*>(self)->_deadline.hasExpired() ? 1 : 0;
}

sqlite3_stmt* UntrustedSqlite::prepare(const char* sql, int* code)
{
    sqlite3_stmt* statement = nullptr;
    // Preparing reads the schema the first time: that is bounded like a query.
    _deadline.setRemainingTime(_limits.queryMs);
    const int prepared = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    _deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        const int detailed = sqlite3_extended_errcode(_db);
        *code = prepared == SQLITE_INTERRUPT ? tookTooLong : (detailed ? detailed : prepared);
        return nullptr;
    }
    *code = SQLITE_OK;
    return statement;
}

QString UntrustedSqlite::tableProblem(const QString& table, const QStringList& columns, int* code)
{
    *code = SQLITE_OK;
    sqlite3_stmt* kind = prepare("SELECT type, sql FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", code);
    if (!kind)
        return QString();
    const QByteArray name = table.toUtf8();
    QString type;
    QString sql;
    {
        Query query(*this, kind);
        sqlite3_bind_text(kind, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        int step = SQLITE_ROW;
        while ((step = query.next()) == SQLITE_ROW) {
            type = SqliteSupport::columnText(kind, 0);
            sql = SqliteSupport::columnText(kind, 1);
            if (type == u"table" || type == u"view")
                break;
        }
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            *code = step;
    }
    sqlite3_finalize(kind);
    if (*code != SQLITE_OK)
        return QString();
    if (type.isEmpty() || (type != u"table" && type != u"view"))
        return QStringLiteral("missing");
    if (type == u"view")
        return QStringLiteral("its table %1 is a view").arg(table);
    if (sql.trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
        return QStringLiteral("its table %1 is a virtual table").arg(table);

    // hidden: 0 a plain column, 1 a virtual table's hidden one, 2 computed on reading, 3 computed on writing.
    const QByteArray pragma = "SELECT name, hidden FROM pragma_table_xinfo(" + QByteArray("'")
        + QByteArray(name).replace('\'', "''") + "')";
    sqlite3_stmt* info = prepare(pragma.constData(), code);
    if (!info)
        return QString();
    QStringList present;
    QString computed;
    {
        Query query(*this, info);
        int step = SQLITE_ROW;
        while ((step = query.next()) == SQLITE_ROW) {
            const QString column = SqliteSupport::columnText(info, 0);
            present << column.toLower();
            if (sqlite3_column_int(info, 1) == 2 && computed.isEmpty())
                computed = column;
        }
        if (step != SQLITE_DONE)
            *code = step;
    }
    sqlite3_finalize(info);
    if (*code != SQLITE_OK)
        return QString();
    for (const QString& column : columns)
        if (!present.contains(column.toLower()))
            return QStringLiteral("its table %1 has no column %2").arg(table, column);
    if (!computed.isEmpty())
        return QStringLiteral("its table %1 computes its column %2").arg(table, computed);
    return QString();
}

UntrustedSqlite::Query::Query(UntrustedSqlite& file, sqlite3_stmt* statement)
    : _file(file)
    , _statement(statement)
{
    _file._deadline.setRemainingTime(_file._limits.queryMs);
}

UntrustedSqlite::Query::~Query()
{
    _file._deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

int UntrustedSqlite::Query::next()
{
    const int step = sqlite3_step(_statement);
    if (step == SQLITE_DONE)
        return step;
    if (step == SQLITE_ROW) {
        qint64 bytes = rowOverheadBytes;
        const int columns = sqlite3_column_count(_statement);
        for (int column = 0; column < columns; ++column)
            bytes += sqlite3_column_bytes(_statement, column);
        _resultBytes += bytes;
        return _resultBytes > _file._limits.maxResultBytes ? answerTooLarge : step;
    }
    if (step == SQLITE_INTERRUPT || sqlite3_errcode(_file._db) == SQLITE_INTERRUPT)
        return tookTooLong;
    const int detailed = sqlite3_extended_errcode(_file._db);
    return detailed ? detailed : step;
}

QString UntrustedSqlite::failureReason(int code, const QString& what) const
{
    switch (code) {
    case tookTooLong:
        return QStringLiteral("a query took longer than %1").arg(RequestLimits::durationText(_limits.queryMs));
    case answerTooLarge:
        return QStringLiteral("an answer from it is larger than the %1 limit")
            .arg(RequestLimits::sizeText(_limits.maxResultBytes));
    case notRegularFile:
        return QStringLiteral("it is not a regular file");
    }
    if ((code & 0xff) == SQLITE_TOOBIG)
        return QStringLiteral("a value in it is larger than the %1 limit")
            .arg(RequestLimits::sizeText(_limits.maxValueBytes));
    return SqliteSupport::reasonFor(code, what);
}
