/*
 * Builds one SQLite dictionary file out of the dictionary files given. run checks the options,
 * recognises the sources and opens a Database on a hidden temporary file beside the output. It
 * creates the tables inside one open transaction, then streams each source through its reader into
 * a fresh Writer, which keys headwords and inserts entries and alternate forms into the shared
 * connection. Afterwards run writes the about rows, copies the deduplicated forms, builds the
 * indexes and the keys table through the two SQL functions registered on the connection, commits,
 * syncs and renames the file onto the output. Any exception removes the temporary file and is
 * rethrown.
 */
#include "dictionary_importer.h"

#include "babylon_reader.h"
#include "content_error.h"
#include "dictd_reader.h"
#include "dictionary_format.h"
#include "headword_key.h"
#include "lexicon_sink.h"
#include "project_json_reader.h"
#include "project_tsv_reader.h"
#include "stardict_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// No journal and no syncing speed up the bulk load. A crash in the middle harms only the temporary
// file, never the output. cache_size is negative, so it counts KiB: 65536 KiB is 64 MiB. BEGIN
// stays open until the COMMIT in finishing, so every insert of every source lands in one
// transaction. forms_read collects raw alternate forms, duplicates included, and keys stays empty
// until finishing.
const char* const schema[] = {
    "PRAGMA journal_mode = OFF",
    "PRAGMA synchronous = OFF",
    "PRAGMA page_size = 4096",
    "PRAGMA cache_size = -65536",
    "BEGIN",
    "CREATE TABLE entries (key TEXT NOT NULL, word TEXT NOT NULL, dict TEXT NOT NULL, meaning TEXT NOT NULL)",
    "CREATE TABLE forms (form TEXT NOT NULL, headword TEXT NOT NULL)",
    "CREATE TEMP TABLE forms_read (form TEXT NOT NULL, headword TEXT NOT NULL)",
    "CREATE TABLE keys (key TEXT NOT NULL, fold TEXT NOT NULL, skeleton TEXT NOT NULL)",
    "CREATE TABLE about (name TEXT NOT NULL, value TEXT NOT NULL)",
};

// The order matters. forms keeps one row per distinct (form, headword) pair, in order of first
// appearance through min(rowid), and forms_read is dropped only after that copy. The indexes are
// built after the bulk inserts. keys gets one row per distinct entry key, so its unique index
// holds, and its columns come from the functions the Database constructor registers.
const char* const finishing[] = {
    "INSERT INTO forms SELECT form, headword FROM forms_read GROUP BY form, headword ORDER BY min(rowid)",
    "DROP TABLE forms_read",
    "CREATE INDEX entries_by_key ON entries (key)",
    "CREATE INDEX forms_by_form ON forms (form)",
    "INSERT INTO keys SELECT key, quilloras_fold(key), quilloras_skeleton(key) FROM entries GROUP BY key",
    "CREATE UNIQUE INDEX keys_by_key ON keys (key)",
    "CREATE INDEX keys_by_fold ON keys (fold)",
    "CREATE INDEX keys_by_skeleton ON keys (skeleton)",
    "COMMIT",
};

// Adapter for a one-argument SQLite function. It reads the argument as UTF-8 using its byte count,
// applies the given HeadwordKey function and returns the result as UTF-8. SQLITE_TRANSIENT makes
// SQLite copy the bytes, because result is destroyed when this returns.
void keyFunction(sqlite3_context* context, int, sqlite3_value** values, QString (*function)(const QString&))
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const QString key = QString::fromUtf8(text, sqlite3_value_bytes(values[0]));
    const QByteArray result = function(key).toUtf8();
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

// Owns the connection and the two reusable insert statements, and turns every SQLite failure into
// a ContentError through fail. prepare has to come after the schema statements, because its
// statements name entries and forms_read, which must exist when they are compiled.
class Database {
public:
    explicit Database(const QString& path)
    {
        // NOMUTEX drops SQLite's own locking on this connection. Each Database is local to one run
        // call. A failed open throws from the constructor.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &_db,
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("it cannot be created"));
        // The lambdas capture nothing, so they convert to the plain function pointers SQLite
        // takes. DETERMINISTIC tells SQLite that the same key always gives the same result.
        sqlite3_create_function_v2(
            _db, "quilloras_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* c, int n, sqlite3_value** v) { keyFunction(c, n, v, &HeadwordKey::fold); }, nullptr,
            nullptr, nullptr);
        sqlite3_create_function_v2(
            _db, "quilloras_skeleton", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* c, int n, sqlite3_value** v) { keyFunction(c, n, v, &HeadwordKey::skeleton); }, nullptr,
            nullptr, nullptr);
    }
    // The statements are finalized before the connection is closed. Finalizing a statement that
    // was never prepared is a no-op in SQLite.
    ~Database()
    {
        sqlite3_finalize(_entry);
        sqlite3_finalize(_form);
        sqlite3_close_v2(_db);
    }
    // sqlite3_exec can run a string of several statements. Its error text is copied into a QString
    // before sqlite3_free releases it, because fail throws and the copy has to outlive the free.
    void exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString reason = QString::fromUtf8(message ? message : "unknown failure");
            sqlite3_free(message);
            fail(reason);
        }
    }
    void prepare()
    {
        if (sqlite3_prepare_v2(
                _db, "INSERT INTO entries (key, word, dict, meaning) VALUES (?1, ?2, ?3, ?4)", -1, &_entry, nullptr)
                != SQLITE_OK
            || sqlite3_prepare_v2(_db, "INSERT INTO forms_read (form, headword) VALUES (?1, ?2)", -1, &_form, nullptr)
                != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(_db)));
    }
    // Binds the values in order as ?1, ?2, and so on. SQLITE_STATIC means SQLite does not copy the
    // text, so the utf8 array has to keep each encoding alive until step returns. It has room for
    // four values, the most that entry passes. The statement is reset after each step so the next
    // call can reuse it.
    void insert(sqlite3_stmt* statement, std::initializer_list<const QString*> values)
    {
        int column = 1;
        QByteArray utf8[4];
        for (const QString* value : values) {
            utf8[column - 1] = value->toUtf8();
            sqlite3_bind_text(
                statement, column, utf8[column - 1].constData(), int(utf8[column - 1].size()), SQLITE_STATIC);
            ++column;
        }
        const int step = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (step != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(_db)));
    }
    void entry(const QString& key, const QString& word, const QString& dict, const QString& meaning)
    {
        insert(_entry, { &key, &word, &dict, &meaning });
    }
    void form(const QString& form, const QString& headword) { insert(_form, { &form, &headword }); }
    // Rewrites the dict column of the rows a Writer inserted under its placeholder name. The
    // statement is prepared per call because each source calls this at most once.
    void rename(const QString& from, const QString& to)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, "UPDATE entries SET dict = ?1 WHERE dict = ?2", -1, &statement, nullptr);
        const QByteArray a = to.toUtf8();
        const QByteArray b = from.toUtf8();
        sqlite3_bind_text(statement, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        const int step = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(_db)));
    }
    // Appends one name/value row to about. A name given twice gives two rows, for example one
    // description row from each source that has one.
    void about(const QString& name, const QString& value)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, "INSERT INTO about (name, value) VALUES (?1, ?2)", -1, &statement, nullptr);
        const QByteArray a = name.toUtf8();
        const QByteArray b = value.toUtf8();
        sqlite3_bind_text(statement, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    [[noreturn]] static void fail(const QString& reason)
    {
        throw ContentError::exception(QStringLiteral("The dictionary could not be written: %1.").arg(reason));
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _entry = nullptr;
    sqlite3_stmt* _form = nullptr;
};

// One source's entries into the database, keyed, counted.
class Writer : public LexiconSink {
public:
    // A new Writer is made for each source. The Report is shared across sources, while the
    // placeholder, the collected names and the description belong to this source only.
    Writer(Database& db, DictionaryImporter::Report& report, const DictionaryImporter::Options& options,
        const QString& file, const std::atomic<bool>* cancel, std::function<void(qint64, qint64)> progress)
        : _db(db)
        , _report(report)
        , _options(options)
        , _file(file)
        , _cancel(cancel)
        , _progress(std::move(progress))
        , _placeholder(QStringLiteral("\u0001") + file)
    {
    }

    // The dictionary name is chosen in this order: Options.name if set, else the name the reader
    // passes, else the placeholder, which finish renames. A headword whose key comes out empty is
    // counted as skipped and not stored. Alternate spellings become forms that point at this
    // entry's key.
    void entry(const QString& headword, const QStringList& alternates, const QString& meaning,
        const QString& dictionary) override
    {
        const QString key = HeadwordKey::key(headword, _options.scheme);
        if (key.isEmpty()) {
            skip(QStringLiteral("headword \"%1\"").arg(headword), QStringLiteral("its headword is empty"));
            return;
        }
        QString dict = _options.name;
        if (dict.isEmpty())
            dict = dictionary.isEmpty() ? _placeholder : dictionary;
        _db.entry(key, headword, dict, meaning);
        if (!_names.contains(dict))
            _names << dict;
        ++_report.imported;
        for (const QString& alternate : alternates)
            _form(HeadwordKey::key(alternate, _options.scheme), key);
    }
    // Both sides are keyed with the same scheme as entries, so a looked-up form key leads to an
    // entry key.
    void form(const QString& form, const QString& headword) override
    {
        _form(HeadwordKey::key(form, _options.scheme), HeadwordKey::key(headword, _options.scheme));
    }
    // In strict mode the throw passes out through the reader and run, which deletes the temporary
    // file. Otherwise only the first maxProblems messages are kept while skipped keeps counting.
    // For example, 12 skips keep 5 messages, and summary then says "the first 5".
    void skip(const QString& where, const QString& reason) override
    {
        ++_report.skipped;
        const QString problem = QStringLiteral("%1: %2: %3").arg(QDir::toNativeSeparators(_file), where, reason);
        if (_options.strict)
            throw ContentError::exception(QStringLiteral("The dictionary was not imported (strict): %1.").arg(problem));
        if (_report.firstProblems.size() < DictionaryImporter::maxProblems)
            _report.firstProblems << problem;
    }
    // Empty values leave what an earlier call set. A later non-empty value replaces the earlier
    // one.
    void describe(const QString& name, const QString& description) override
    {
        if (!name.isEmpty())
            _ownName = name;
        if (!description.isEmpty())
            _description = description;
    }
    void progress(qint64 done, qint64 total) override
    {
        if (_progress)
            _progress(done, total);
    }
    // Readers poll this. A null pointer means the import can never be cancelled.
    bool cancelled() const override { return _cancel && _cancel->load(); }

    // The entries entered under the placeholder get the dictionary's name.
    void finish()
    {
        // The name is taken from describe if the reader gave one, else from the file name up to
        // its last dot. For example, "words.dict.dz" gives "words.dict". The names then join
        // report.names without duplicates and in first-seen order.
        const QString name = _ownName.isEmpty() ? QFileInfo(_file).completeBaseName() : _ownName;
        if (_names.contains(_placeholder)) {
            _db.rename(_placeholder, name);
            _names.replace(_names.indexOf(_placeholder), name);
        }
        for (const QString& dict : _names) {
            if (!_report.names.contains(dict))
                _report.names << dict;
        }
        if (!_description.isEmpty())
            _db.about(QStringLiteral("description"), _description);
    }

private:
    // Empty keys and forms that key the same as their headword add nothing to lookup, so they are
    // dropped. report.forms counts rows put into forms_read, before finishing collapses
    // duplicates.
    void _form(const QString& formKey, const QString& headwordKey)
    {
        if (formKey.isEmpty() || headwordKey.isEmpty() || formKey == headwordKey)
            return;
        _db.form(formKey, headwordKey);
        ++_report.forms;
    }

    Database& _db;
    DictionaryImporter::Report& _report;
    const DictionaryImporter::Options& _options;
    QString _file;
    const std::atomic<bool>* _cancel;
    std::function<void(qint64, qint64)> _progress;
    // U+0001 followed by the file path, so it does not clash with a name taken from a file unless
    // that name starts with U+0001. It stands in until finish knows the real name.
    QString _placeholder;
    QString _ownName;
    QString _description;
    QStringList _names;
};

// The name is built as ".<output name>.<process id>.tmp" in the output's own folder, so the final
// rename stays within one file system. For example, "/x/d.sqlite" in process 4321 gives
// "/x/.d.sqlite.4321.tmp". The leading dot hides the file, and the pattern in removeLeftovers
// matches it.
QString temporaryNameFor(const QString& output)
{
    const QFileInfo info(output);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + QString::number(qint64(::getpid()))
        + QStringLiteral(".tmp");
}

} // namespace

void DictionaryImporter::removeLeftovers(const QString& folder)
{
    // ".<output>.<process id>.tmp", left by an import whose process no longer runs.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.(\\d+)\\.tmp$"));
    const QDir dir(folder);
    // QDir::Hidden is needed because these names start with a dot.
    for (const QString& name : dir.entryList({ QStringLiteral(".*.tmp") }, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        // This process's own number is skipped, because run handles its own temporary file itself.
        if (pid <= 0 || pid == qint64(::getpid()))
            continue;
        // Signal 0 only checks whether the process exists. The file is removed only on ESRCH. A
        // process that exists but belongs to someone else (EPERM) keeps its file, and so does a
        // reused process number.
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

// For example, 1 imported, 7 skipped and 5 kept problems give "1 entry imported, 7 skipped; the
// first 5:" followed by one indented line per problem. When skipped equals the number kept, the
// text ends in ":" instead.
QString DictionaryImporter::Report::summary() const
{
    QString text = QStringLiteral("%1 %2 imported, %3 skipped")
                       .arg(imported)
                       .arg(imported == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                       .arg(skipped);
    if (!firstProblems.isEmpty()) {
        text += skipped > firstProblems.size() ? QStringLiteral("; the first %1:").arg(firstProblems.size())
                                               : QStringLiteral(":");
        for (const QString& problem : firstProblems)
            text += QStringLiteral("\n  ") + problem;
    }
    return text;
}

DictionaryImporter::Report DictionaryImporter::run(
    const Options& options, const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    if (options.output.isEmpty())
        throw ContentError::exception(QStringLiteral("No output file is given for the dictionary."));
    // The scheme is lowercased before the list check, but the "auto" check is case-sensitive. All
    // checks here run before anything is written.
    if (!options.scheme.isEmpty() && options.scheme != QLatin1String("auto")
        && !HeadwordKey::schemes().contains(options.scheme.toLower()))
        throw ContentError::exception(QStringLiteral("The headword scheme \"%1\" is unknown; use auto, %2.")
                                          .arg(options.scheme, HeadwordKey::schemes().join(QLatin1String(", "))));
    const QList<DictionaryFormat::Source> sources = DictionaryFormat::recognise(options.files);
    if (sources.isEmpty())
        throw ContentError::exception(QStringLiteral("No dictionary file is given."));

    const QFileInfo outputInfo(options.output);
    if (!QDir().mkpath(outputInfo.absolutePath()))
        throw ContentError::exception(
            QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(outputInfo.absolutePath())));
    // Leftovers from dead processes are cleared first. Then any file with this process's own
    // temporary name, left by an earlier run in the same process, is removed.
    removeLeftovers(outputInfo.absolutePath());
    const QString temporary = temporaryNameFor(options.output);
    QFile::remove(temporary);

    Report report;
    try {
        {
            // The inner block makes the Database destructor close the connection before the file
            // is synced and renamed.
            Database db(temporary);
            for (const char* statement : schema)
                db.exec(statement);
            db.prepare();
            // Each source's share of the progress is its share of the bytes.
            qint64 totalBytes = 0;
            // Each size counts as at least 1, so empty files still get a share and totalBytes is
            // never zero.
            for (const auto& source : sources)
                totalBytes += std::max<qint64>(1, QFileInfo(source.path).size());
            qint64 doneBytes = 0;
            for (const auto& source : sources) {
                const qint64 sourceBytes = std::max<qint64>(1, QFileInfo(source.path).size());
                // doneBytes is captured by reference, so the callback sees the bytes of the
                // sources already finished. For example, with sources of 300 and 100 bytes,
                // half-way through the second it reports 0.95 × (300 + 0.5 × 100) / 400 = 0.83125.
                // The last 5% is left for finishing.
                Writer writer(db, report, options, source.path, cancel, [&](qint64 done, qint64 total) {
                    if (progress && total > 0)
                        progress(0.95 * (doneBytes + double(done) / total * sourceBytes) / totalBytes);
                });
                switch (source.kind) {
                case DictionaryFormat::Kind::StarDict:
                    StarDictReader::read(source.path, writer);
                    break;
                case DictionaryFormat::Kind::Dictd:
                    DictdReader::read(source.path, writer);
                    break;
                case DictionaryFormat::Kind::Babylon:
                    BabylonReader::read(source.path, writer);
                    break;
                case DictionaryFormat::Kind::Json:
                    ProjectJsonReader::read(source.path, writer);
                    break;
                case DictionaryFormat::Kind::Tsv:
                    ProjectTsvReader::read(source.path, writer);
                    break;
                }
                // A reader may return early once cancelled() is true. The check here turns that
                // into an exception, so a partial source is never finished and no output is
                // produced.
                if (cancel && cancel->load())
                    throw ContentError::exception(QStringLiteral("The import was cancelled."));
                writer.finish();
                doneBytes += sourceBytes;
            }
            // A file holding only forms still counts as usable.
            if (report.imported == 0 && report.forms == 0)
                throw ContentError::exception(
                    QStringLiteral("The dictionary was not imported: it holds no usable entry (%1).")
                        .arg(report.summary()));
            db.about(QStringLiteral("name"), report.names.join(QLatin1String(", ")));
            QStringList files;
            for (const auto& source : sources)
                files << source.path;
            // Source paths are stored one per line.
            db.about(QStringLiteral("source"), files.join(u'\n'));
            db.about(QStringLiteral("entries"), QString::number(report.imported));
            db.about(QStringLiteral("skipped"), QString::number(report.skipped));
            // Meanings from the standard formats are shown as written; the reader's own formats
            // keep its reading layout.
            const bool ownFormat = std::any_of(sources.begin(), sources.end(), [](const auto& source) {
                return source.kind == DictionaryFormat::Kind::Json || source.kind == DictionaryFormat::Kind::Tsv;
            });
            // The layout row is written only when no source is JSON or TSV.
            if (!ownFormat)
                db.about(QStringLiteral("layout"), QStringLiteral("as written"));
            // user_version records the table layout. It is set inside the open transaction, before
            // finishing commits it.
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion).toLatin1().constData());
            for (const char* statement : finishing)
                db.exec(statement);
        }
        // The closed file is reopened only to fsync it, so its contents reach the disk before the
        // rename makes it visible at the output path. If the open fails, the sync is skipped.
        QFile written(temporary);
        if (written.open(QIODevice::ReadWrite)) {
            ::fsync(written.handle());
            written.close();
        }
        // std::rename replaces an existing output in one step on POSIX. Afterwards the file is
        // made owner-writable and readable by all (0644).
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(options.output).constData()) != 0)
            Database::fail(QStringLiteral("%1 cannot be replaced").arg(QDir::toNativeSeparators(options.output)));
        QFile::setPermissions(options.output,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (progress)
        progress(1.0);
    return report;
}
