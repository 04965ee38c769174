// SQLite files the reader did not write: opened read-only and immutable, their tables checked
// before they are read, every query bounded in time and size, and a dictionary folder that answers
// from its good files when one is bad. Fixtures are made with SQLite itself, in the test's folder.

#include "console_capture.h"
#include "content/api_client.h"
#include "content/dictionary_source.h"
#include "content/sqlite_dictionary.h"
#include "content/untrusted_sqlite.h"
#include "lexicon/content_lexicon.h"
#include "shell/lookup_command.h"
#include "wait_for_result.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Runs `sql` in a new SQLite file at `path` (made by SQLite itself, as another program would).
bool makeDatabase(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!made)
        qWarning() << path << sqlite3_errmsg(db);
    sqlite3_close(db);
    return made;
}

const QByteArray entriesTable = "CREATE TABLE entries (key TEXT, word TEXT, dict TEXT, meaning TEXT);"
                                "CREATE INDEX entries_key ON entries (key);";

QByteArray entry(const QByteArray& key, const QByteArray& dict, const QByteArray& meaning)
{
    // The key is used for both key and word, and all three values go into the SQL unquoted, so
    // none may hold a single quote.
    return "INSERT INTO entries VALUES ('" + key + "', '" + key + "', '" + dict + "', '" + meaning + "');";
}

// A failing QVERIFY here returns only from this helper and records the failure. Truncate replaces
// a file of the same name, and an empty `bytes` leaves a zero-length file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Returns the text of the ContentError that the lookup throws, or an empty string when the lookup
// succeeds. Any other exception passes through to the test.
QString failureOf(SqliteDictionary& dictionary, const QString& word)
{
    try {
        dictionary.lookup(word);
    } catch (const ContentError& error) {
        return error.text();
    }
    return QString();
}

// Turns entries into "dict: meaning" strings, e.g. dict A with meaning "to go" gives "A: to go",
// so a single QCOMPARE checks both order and content.
QStringList dictsOf(const QList<DictionaryEntry>& entries)
{
    QStringList dicts;
    for (const DictionaryEntry& e : entries)
        dicts << e.dict + ": " + e.meaning;
    return dicts;
}

} // namespace

class TestUntrustedSqlite : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ContentLexicon::install(); }
    void queriesAreBounded_data();
    void queriesAreBounded();
    void tablesOfAnotherShapeAreRefused_data();
    void tablesOfAnotherShapeAreRefused();
    void boundedLookupsOfADictionary();
    void oneBadFileInAFolderIsSkipped();
    void walDictionaryIsReadInPlace();
    void lookupCommandWithAFifoEndsAtOnce();
    void offlineLookupLeavesTheInterfaceThreadFree();
    void terminalGetsNoControlCharacters_data();
    void terminalGetsNoControlCharacters();

private:
    // Shared by every test function and removed when the test object goes away. bounded.sqlite is
    // made by the first data row and reused by the rest; heavy.sqlite and scan.sqlite also live
    // here.
    QTemporaryDir _dir;
};

void TestUntrustedSqlite::queriesAreBounded_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    // This recursion has no LIMIT, so only the 300 ms query limit can end it.
    QTest::newRow("an endless recursive query") << QByteArray("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                                              "FROM r) SELECT count(*) FROM r")
                                                << UntrustedSqlite::tookTooLong << "a query took longer than 300 ms";
    // printf('%.*c', 2000, 'x') gives 2000 x's, and each is replaced by 2000 y's: 2000 × 2000 =
    // 4,000,000 bytes. That is above 1 << 20 = 1,048,576, so SQLite itself refuses the value.
    QTest::newRow("a computed 4 MB value")
        << QByteArray("SELECT replace(printf('%.*c', 2000, 'x'), 'x', printf('%.*c', 2000, 'y'))") << SQLITE_TOOBIG
        << "a value in it is larger than the 1 MiB limit";
    // Each row holds 1000 bytes, far under the value limit, but 100,000 rows add up to 100,000,000
    // bytes. The answer limit of 4 << 20 = 4,194,304 bytes stops it long before the end.
    QTest::newRow("many rows, each small")
        << QByteArray("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                      "FROM r LIMIT 100000) SELECT zeroblob(1000) FROM r")
        << UntrustedSqlite::answerTooLarge << "an answer from it is larger than the 4 MiB limit";
    // The view v is created beside t in the fixture. Reading it ends in SQLITE_ERROR, which
    // failureReason words with the label passed to it.
    QTest::newRow("a view") << QByteArray("SELECT * FROM v") << SQLITE_ERROR
                            << "its tables are not those of a test file";
}

void TestUntrustedSqlite::queriesAreBounded()
{
    QFETCH(QByteArray, sql);
    QFETCH(int, code);
    QFETCH(QString, reason);

    const QString path = _dir.filePath("bounded.sqlite");
    if (!QFile::exists(path))
        QVERIFY(makeDatabase(path, "CREATE TABLE t (x); CREATE VIEW v AS SELECT 1;"));
    UntrustedSqlite file;
    // The three limits match the reasons in the data rows: 300 ms per query, 1 MiB per value and 4
    // MiB per answer.
    QCOMPARE(file.open(path, { 300, 1 << 20, 4 << 20 }), SQLITE_OK);
    QElapsedTimer clock;
    clock.start();
    int result = SQLITE_OK;
    // When preparing fails, the statement is null and `result` holds the error, so the loop is
    // skipped and that code is checked as it is.
    sqlite3_stmt* statement = file.prepare(sql.constData(), &result);
    if (statement) {
        {
            UntrustedSqlite::Query query(file, statement);
            while ((result = query.next()) == SQLITE_ROW) { }
        }
        sqlite3_finalize(statement);
    }
    // Codes at or above tookTooLong belong to UntrustedSqlite and are compared whole. SQLite's
    // codes are masked to their low byte, so an extended code compares equal to its primary code.
    QCOMPARE(result >= UntrustedSqlite::tookTooLong ? result : (result & 0xff), code);
    QCOMPARE(file.failureReason(result, "a test file"), reason);
    // A wall-clock bound: the endless query and the large answers would run far past 5 s if the
    // limits did not stop them.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void TestUntrustedSqlite::tablesOfAnotherShapeAreRefused_data()
{
    QTest::addColumn<QByteArray>("sql"); // "" for a FIFO
    QTest::addColumn<QString>("reason");

    // Each row makes a file that the reader must refuse from its schema alone, before it runs any
    // query. Reading the endless view or the computed column would otherwise hang or grow without
    // end.
    QTest::newRow("entries is a view over an endless query")
        << QByteArray("CREATE VIEW entries AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                      "SELECT 'k' AS key, 'w' AS word, 'd' AS dict, n AS meaning FROM r;")
        << "its table entries is a view.";
    // The generated column is VIRTUAL, so a 300,000,000-character value would be built at every
    // read of the one row.
    QTest::newRow("a 300 MB meaning computed at each read") << QByteArray(
        "CREATE TABLE entries (key TEXT, word TEXT, dict TEXT, meaning TEXT GENERATED ALWAYS AS "
        "(printf('%.*c', 300000000, 'x')) VIRTUAL); INSERT INTO entries (key, word, dict) VALUES "
        "('k', 'k', 'd');") << "its table entries computes its column meaning.";
    QTest::newRow("a virtual table") << QByteArray("CREATE VIRTUAL TABLE entries USING fts5(key, word, dict, meaning);")
                                     << "its table entries is a virtual table.";
    QTest::newRow("a column missing") << QByteArray("CREATE TABLE entries (key TEXT, word TEXT, meaning TEXT);")
                                      << "its table entries has no column dict.";
    // entries has the right shape here, so only the forms view can cause the refusal.
    QTest::newRow("forms is a view") << entriesTable + "CREATE VIEW forms AS SELECT 'a' AS form, 'b' AS headword;"
                                     << "its table forms is a view.";
    // An empty `sql` marks this row. Opening a FIFO for reading blocks until a writer appears, so
    // it must be refused by its file type.
    QTest::newRow("a FIFO") << QByteArray() << "it is not a regular file.";
}

void TestUntrustedSqlite::tablesOfAnotherShapeAreRefused()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString path = folder.filePath("hostile.sqlite");
    if (sql.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(makeDatabase(path, sql));

    QElapsedTimer clock;
    clock.start();
    SqliteDictionary dictionary(path);
    const QString failure = failureOf(dictionary, "k");
    // Each expected reason ends in a period that unreadableMessage adds itself, so chopped(1)
    // drops it before the call.
    QCOMPARE(failure, "Exception: " + SqliteDictionaryFile::unreadableMessage(path, reason.chopped(1)));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestUntrustedSqlite::boundedLookupsOfADictionary()
{
    // Plain tables of the right shape whose lookups would take long or hold much.
    const QString path = _dir.filePath("heavy.sqlite");
    // There is no index, so every lookup scans 300,000 small rows. One meaning is 2,000,000 bytes,
    // over 1 MiB. Six meanings of 900,000 bytes are each under 1 MiB but total 5,400,000 bytes,
    // over 4 MiB.
    QVERIFY(makeDatabase(path,
        "CREATE TABLE entries (key TEXT, word TEXT, dict TEXT, meaning TEXT);" // no index: every lookup scans
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 300000) "
        "INSERT INTO entries SELECT 'क' || n, 'w', 'd', 'm' FROM r;"
        "INSERT INTO entries VALUES ('बृहत्', 'बृहत्', 'd', printf('%.*c', 2000000, 'x'));"
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 6) "
        "INSERT INTO entries SELECT 'बहु', 'बहु', 'd', printf('%.*c', 900000, 'x') FROM r;"));

    // With a 1 ms limit and generous size limits, only time can fail, because a full scan takes
    // longer than 1 ms.
    SqliteDictionary slow(path, { 1, 16 << 20, 64 << 20 });
    QVERIFY2(failureOf(slow, "क1").endsWith("could not be read: a query took longer than 1 ms."),
        qPrintable(failureOf(slow, "क1")));

    SqliteDictionary bounded(path, { 3000, 1 << 20, 4 << 20 });
    // The keys run from क1 to क300000, so क7 matches one row, within 3000 ms and both size limits.
    QCOMPARE(bounded.lookup("क7").size(), 1); // within the limits
    QVERIFY(failureOf(bounded, "बृहत्").endsWith("could not be read: a value in it is larger than the 1 MiB limit."));
    QVERIFY(
        failureOf(bounded, "बहु").endsWith("could not be read: an answer from it is larger than the 4 MiB limit."));
    QCOMPARE(bounded.lookup("क9").size(), 1); // the next lookup opens the file again
}

void TestUntrustedSqlite::oneBadFileInAFolderIsSkipped()
{
    QTemporaryDir folder;
    // The expected notices and the A-before-Z output assume the files are read in name order.
    // Hence the a- to z- prefixes.
    const QString good = folder.filePath("a-good.sqlite");
    QVERIFY(makeDatabase(good, entriesTable + entry("गम्", "A", "to go")));
    QVERIFY(makeDatabase(folder.filePath("z-good.sqlite"), entriesTable + entry("गम्", "Z", "going")));
    // Four bad files, one per reason: zero bytes, 8192 bytes of text, a FIFO, and an entries view.
    writeFile(folder.filePath("b-empty.sqlite"), "");
    writeFile(folder.filePath("c-text.sqlite"), QByteArray(8192, 'x'));
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("d-fifo.sqlite")).constData(), 0600) == 0);
    QVERIFY(makeDatabase(folder.filePath("e-view.sqlite"),
        "CREATE VIEW entries AS SELECT 'gam' AS key, 'gam' AS word, 'E' AS dict, 'x' AS meaning;"));

    const auto notice = [&](const QString& name, const QString& reason) {
        return QStringLiteral("The dictionary file %1 was skipped: %2.").arg(folder.filePath(name), reason);
    };
    const QStringList expected { notice("b-empty.sqlite", "it holds no dictionary entries"),
        notice("c-text.sqlite", "it is not a dictionary file"), notice("d-fifo.sqlite", "it is not a regular file"),
        notice("e-view.sqlite", "its table entries is a view") };

    // Through the lookup command, as a reader at a terminal meets it: the good files answer, each
    // bad one is named on standard error.
    ContentSettings settings;
    settings.dictionaryBase = folder.path();
    ConsoleCapture console;
    const LookupCommand::Outcome outcome = LookupCommand::lookUp(settings, "गम्");
    QCOMPARE(outcome.status, LookupCommand::Found);
    // Each dictionary prints its name on one line and its meaning after 🔹, with a blank line
    // between dictionaries.
    QCOMPARE(outcome.output, QStringLiteral("A\n🔹 to go\n\nZ\n🔹 going\n"));
    QStringList byTheLexicon = expected; // the lexicon's reader names a view in its own words
    byTheLexicon.last() = notice("e-view.sqlite", "it holds views or triggers, which a dictionary never has");
    QCOMPARE(outcome.errors.split(u'\n', Qt::SkipEmptyParts), byTheLexicon);
    QStringList warned;
    for (const QString& line : byTheLexicon)
        warned << "⚠️ " + line;
    // Each notice also reaches the console once, prefixed with ⚠️.
    QCOMPARE(console.lines(), warned);

    // A file told of once; later lookups answer from the good files without a word.
    SqliteDictionary dictionary(folder.path());
    QStringList notices;
    // The first lookup reports all four skipped files through `notices`, in name order, while
    // answering from the two good ones.
    QCOMPARE(dictsOf(dictionary.lookup("गम्", &notices)), (QStringList { "A: to go", "Z: going" }));
    QCOMPARE(notices, expected);
    notices.clear();
    QCOMPARE(dictionary.lookup("गम्", &notices).size(), 2);
    QVERIFY(notices.isEmpty());

    // A folder with no good file fails, naming the first bad one.
    QVERIFY(QFile::remove(good));
    QVERIFY(QFile::remove(folder.filePath("z-good.sqlite")));
    SqliteDictionary bad(folder.path());
    QCOMPARE(failureOf(bad, "गम्"),
        "Exception: "
            + SqliteDictionaryFile::unreadableMessage(
                folder.filePath("b-empty.sqlite"), "it holds no dictionary entries"));
}

void TestUntrustedSqlite::walDictionaryIsReadInPlace()
{
    // A dictionary left in WAL mode by the program that wrote it.
    QTemporaryDir folder;
    const QString path = folder.filePath("wal.sqlite");
    // The same exec switches to WAL and fills the table. The listing on the next line shows that
    // closing left only the database file.
    QVERIFY(makeDatabase(path, "PRAGMA journal_mode = WAL;" + entriesTable + entry("गम्", "W", "to go")));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "wal.sqlite" });
    // With owner-read-only permissions, no write to the file can succeed, yet its header still
    // records WAL mode.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    {
        SqliteDictionary dictionary(path);
        QCOMPARE(dictsOf(dictionary.lookup("गम्")), QStringList { "W: to go" });
    }
    // Nothing was made beside it (no -wal, no -shm): the folder may be read-only.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "wal.sqlite" });
}

void TestUntrustedSqlite::lookupCommandWithAFifoEndsAtOnce()
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("dictionary.sqlite");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    ContentSettings settings;
    // The dictionary base is the FIFO itself rather than a folder that holds it.
    settings.dictionaryBase = fifo;
    const LookupCommand::Outcome outcome = LookupCommand::lookUp(settings, "गम्");
    QCOMPARE(outcome.status, LookupCommand::Unreadable);
    // The command adds "Error: " before the exception text and ends it with a newline.
    QCOMPARE(outcome.errors,
        "Error: Exception: " + SqliteDictionaryFile::unreadableMessage(fifo, "it is not a regular file") + u'\n');
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestUntrustedSqlite::offlineLookupLeavesTheInterfaceThreadFree()
{
    // A lookup that scans 300,000 rows: the interface thread's timer keeps firing meanwhile.
    const QString path = _dir.filePath("scan.sqlite");
    QVERIFY(makeDatabase(path,
        "CREATE TABLE entries (key TEXT, word TEXT, dict TEXT, meaning TEXT);"
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 300000) "
        "INSERT INTO entries SELECT 'क' || n, 'w', 'd', 'm' FROM r;"));
    ContentSettings settings;
    settings.dictionaryBase = path;
    ApiClient client([](const QString&) {}, settings);
    DictionarySource source(&client);

    // Ticks can only grow while this thread handles its timer events, so they measure how much the
    // thread ran during the lookups.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    int found = 0;
    for (int i = 0; i < 5; ++i) {
        // Without an index, each of the five lookups scans the whole table and finds the one row
        // keyed क299999.
        const auto result = waitForResult(source.lookup("क299999"));
        QVERIFY2(result.ok(), qPrintable(result.error));
        found += int(result.value->size());
    }
    QCOMPARE(found, 5);
    const qint64 elapsed = clock.elapsed();
    // The interface thread turned while the lookups ran (a blocked thread would not tick at all).
    QVERIFY2(
        elapsed < 20 || ticks >= elapsed / 20, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
}

void TestUntrustedSqlite::terminalGetsNoControlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Only the control characters (ESC, BEL, C1 U+009B, CR, BS, DEL) are removed; the printable
    // rest of each sequence stays. For example, "\x1b[2J" becomes "[2J".
    QTest::newRow("clear screen") << QStringLiteral("to go\x1b[2J\x1b[Hgone") << "to go[2J[Hgone";
    QTest::newRow("window title (OSC, BEL)") << QStringLiteral("\x1b]0;owned\x07word") << "]0;ownedword";
    QTest::newRow("C1 control sequence introducer") << QStringLiteral("a\u009b31mb") << "a31mb";
    QTest::newRow("carriage return, backspace, DEL") << QStringLiteral("real\rfake\b\x7f!") << "realfake!";
    // Tab and newline are kept, as are Devanagari and emoji.
    QTest::newRow("lines, tabs and Devanagari stay")
        << QStringLiteral("गम्\tto go\n🔹 x") << QStringLiteral("गम्\tto go\n🔹 x");
}

void TestUntrustedSqlite::terminalGetsNoControlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(LookupCommand::withoutControls(text), shown);
}

QTEST_GUILESS_MAIN(TestUntrustedSqlite)
#include "tst_untrusted_sqlite.moc"
