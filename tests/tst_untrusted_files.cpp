// Files and answers the reader meets but did not make: a FIFO where its own files belong, a dense
// JSON document, stored preferences written by hand, characters a workbook or picture cannot hold,
// and a download's validators, cache folder and compression label.

#include "content/api_client.h"
#include "content/json_dom.h"
#include "content/local_documents.h"
#include "graph/graph_svg_writer.h"
#include "loopback_server.h"
#include "shell/geometry_store.h"
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include "state/failure_text.h"
#include "table/sa_data_source.h"
#include "table/workbook_exporter.h"
#include "wait_for_result.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <sys/stat.h>

namespace {

// A QVERIFY or QCOMPARE failure here returns only from this helper, so the calling test records
// the failure but carries on. Truncate replaces any existing file whole.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so callers cannot tell it apart from an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "[0,0,...,0]" holding `values` values in all (the array and values - 1 zeros).
QByteArray denseArray(qsizetype values)
{
    QByteArray body;
    body.reserve(values * 2 + 2);
    body += '[';
    // The array is itself one value, so the zeros start at 1. For example, denseArray(3) is
    // "[0,0]", five bytes within the eight reserved, and denseArray(1) is "[]".
    for (qsizetype i = 1; i < values; ++i)
        body += i == 1 ? "0" : ",0";
    body += ']';
    return body;
}

// The warnings written while it lives.
class WarningCapture {
public:
    // Clears the shared list, then installs a handler that keeps warnings and drops every other
    // message while the capture lives. The lambda captures nothing so that it converts to a
    // QtMessageHandler pointer, which is why the lines live in a function-local static rather than
    // in a member.
    WarningCapture()
    {
        _lines().clear();
        _previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                _lines() << text;
        });
    }
    ~WarningCapture() { qInstallMessageHandler(_previous); }
    QStringList lines() const { return _lines(); }

private:
    static QStringList& _lines()
    {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler _previous;
};

} // namespace

// init() re-points the CookieStore singleton at an empty path before each slot, so a store written
// by hand in one test does not reach the next.
class TestUntrustedFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { CookieStore::instance().useStorageForTests(QString()); }

    void geometryFileThatIsAFifo();

    void denseJsonIsRefusedBeforeItTakesMemory_data();
    void denseJsonIsRefusedBeforeItTakesMemory();
    void denseBookListFromASite();
    void keptElementsAreBounded();

    void storedSemicolonsInjectNothing();
    void overLimitStoreIsKeptAside();
    void hugeStoredValueIsNotKept();
    void folderInPlaceOfTheStoreIsReported();

    void workbookHoldsOnlyXmlCharacters();
    void pictureHoldsOnlyXmlCharacters();

    void validatorsWithControlCharactersAreNotSentBack();
    void unusableCacheFolderIsToldTruly();
    void bodyLabelledGzipThatIsNot();
};

// Opening a FIFO can block until the other end opens. The store must see that the path is not a
// regular file, fail both read and write within two seconds, and warn once for the two calls.
void TestUntrustedFiles::geometryFileThatIsAFifo()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("Quilloras.conf");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WarningCapture warnings;
    QElapsedTimer clock;
    clock.start();
    // Neither reading nor writing waits for a writer or reader of the FIFO.
    QVERIFY(!GeometryStore::read(fifo).isValid());
    QVERIFY(!GeometryStore::write(QRect(10, 20, 900, 700), fifo));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(warnings.lines(), QStringList { SettingsFile::notRegularMessage(fifo) }); // once a run

    // A regular file (or none yet) keeps the place.
    const QString file = dir.filePath("sub/Quilloras.conf");
    // The sub folder does not exist yet. Reading gives an invalid rect, while the write still
    // succeeds and the rect reads back exactly.
    QVERIFY(!GeometryStore::read(file).isValid());
    QVERIFY(GeometryStore::write(QRect(10, 20, 900, 700), file));
    QCOMPARE(GeometryStore::read(file), QRect(10, 20, 900, 700));
}

void TestUntrustedFiles::denseJsonIsRefusedBeforeItTakesMemory_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");

    // The bound is inclusive: maxValues values parse, and one value more is refused.
    QTest::newRow("exactly the most values") << denseArray(JsonValue::maxValues) << false;
    QTest::newRow("one value more") << denseArray(JsonValue::maxValues + 1) << true;
    // Nested lists have no commas: each "[" counts.
    QByteArray nested = "[";
    // Each round adds "[[],", which is two lists with one closed at once. So 400 rounds leave 400
    // lists open, closed by the 400 brackets after the 0, and the outer pair wraps them all.
    for (int i = 0; i < 400; ++i)
        nested += "[[],";
    nested += "0" + QByteArray(400, ']') + "]";
    QTest::newRow("nested lists, few values") << nested << false;
    // Commas in text raise only the first, quick bound: the values are then counted exactly.
    QTest::newRow("commas in text") << "[\"" + QByteArray(3 * JsonValue::maxValues, ',') + "\"]" << false;
    // Each repeat is an object with two numbers, which makes three values. With the final {} and
    // the outer array, the row expects the total to pass maxValues.
    QTest::newRow("objects of many members")
        << "[" + QByteArray("{\"a\":1,\"b\":2},").repeated(JsonValue::maxValues / 3) + "{}]" << true;
}

// A refusal arrives as a ContentError whose text names the label given to parse(). An accepted
// body must be an array.
void TestUntrustedFiles::denseJsonIsRefusedBeforeItTakesMemory()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    try {
        const JsonValue value = JsonValue::parse(body, "The list");
        QVERIFY(!refused);
        QVERIFY(value.isArray());
    } catch (const ContentError& error) {
        QVERIFY2(refused, qPrintable(error.text()));
        QCOMPARE(error.text(), "Exception: The list is too large to read: it holds more than 1,000,000 values");
    }
}

void TestUntrustedFiles::denseBookListFromASite()
{
    // A 20 MiB "[0,0,...]" as a folder site's books.json: refused in plain words, before the parser
    // or the values take memory for ten million values.
    QTemporaryDir site;
    QVERIFY(QDir().mkpath(site.filePath("books/data/books")));
    // denseArray spends about two bytes per value, so 10,485,760 values make a file of about 20
    // MiB.
    writeFile(site.filePath("books/data/books/books.json"), denseArray(10 * 1024 * 1024));
    ContentSettings settings;
    settings.siteOrigin = site.path();
    ApiClient client([](const QString&) {}, settings);
    const auto books = waitForResult(client.fetchBooksJson());
    QVERIFY(!books.ok());
    QCOMPARE(books.error,
        "Exception: The book list " + client.booksAddress()
            + " is too large to read: it holds more than 1,000,000 values");
}

// The first element belongs to chapter 2. The element of chapter 1 holds maxValues + 1 values in
// its words, and the error names the label slokas.json that was passed in.
void TestUntrustedFiles::keptElementsAreBounded()
{
    // A verses file whose one verse of the chapter holds more values than a document may hold.
    QByteArray body = R"([{"chaptno": "2", "slokano": 1}, {"chaptno": "1", "slokano": 1, "words": )"
        + denseArray(JsonValue::maxValues + 1) + "}]";
    JsonValue::reservePadding(body);
    try {
        LocalDocuments::readSlokas(body, "1", "slokas.json");
        QFAIL("the verses were read");
    } catch (const ContentError& error) {
        QCOMPARE(error.text(), "Exception: slokas.json is too large to read: it holds more than 1,000,000 values");
    }
    // Out of memory in the middle of anything: plain words, not the library's name for it.
    QCOMPARE(failureText(std::make_exception_ptr(std::bad_alloc())),
        QStringLiteral("Exception: There was not enough memory to load this"));
}

// The store file is a JSON list of entries with a name, a value and an expiry. Entries whose name
// or value would split the cookie string are dropped whole rather than split. Only
// COLUMN_VISIBILITY survives, and every other getter falls back to its default.
void TestUntrustedFiles::storedSemicolonsInjectNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    writeFile(path, R"([
  {"name": "TABLE_OPACITY", "value": "0.3; COLUMN_VISIBILITY={\"poem\":false}", "expires": null},
  {"name": "SCRIPT", "value": "iast; THEME=dark", "expires": null},
  {"name": "THEME; TEXT_SCALE", "value": "1.5", "expires": null},
  {"name": "TEXT_SCALE=1.9; X", "value": "1", "expires": null},
  {"name": "COLUMN_VISIBILITY", "value": "{\"poem\":true}", "expires": null}
])");
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieStore::instance().cookieString(), QStringLiteral(R"(COLUMN_VISIBILITY={"poem":true})"));
    QCOMPARE(CookieManager::getTableOpacity(), 0.5);
    QCOMPARE(CookieManager::getTheme(), QStringLiteral("system"));
    QCOMPARE(CookieManager::getTextScale(), 1.0);
    QCOMPARE(CookieManager::readColumnVisibility(), (CookieManager::ColumnVisibility { { "poem", true } }));
}

// A store one byte over maxFileSize is not read. It is renamed with ".unread" appended, its size
// is kept, and one warning names both paths. Later saves write a fresh file at the original path
// and leave the renamed one untouched.
void TestUntrustedFiles::overLimitStoreIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"([{"name": "THEME", "value": "dark", "expires": null}])");
        QVERIFY(file.resize(CookieStore::maxFileSize + 1)); // sparse: no 64 MiB written
    }
    WarningCapture warnings;
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieStore::instance().cookieString(), QString(""));
    const QString aside = path + ".unread";
    QCOMPARE(warnings.lines(),
        QStringList { QStringLiteral("The preferences file %1 is larger than 64 MiB and was not read; it is kept as %2")
                          .arg(path, aside) });
    QCOMPARE(QFileInfo(aside).size(), CookieStore::maxFileSize + 1);

    // The next save writes a new store; the unread one stays as it was.
    CookieManager::setTheme("light");
    CookieStore::instance().flush();
    QCOMPARE(QFileInfo(aside).size(), CookieStore::maxFileSize + 1);
    QVERIFY(readFile(aside).startsWith(R"([{"name": "THEME", "value": "dark")"));
    // Re-pointing the store at the path reads the new file, so the theme saved after the rename is
    // what comes back.
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieManager::getTheme(), QStringLiteral("light"));
}

void TestUntrustedFiles::hugeStoredValueIsNotKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    writeFile(path,
        R"([{"name": "TEXT_SCALE", "value": "1.25", "expires": null},)"
        R"( {"name": "SCRIPT", "value": ")"
            + QByteArray(5 << 20, 'x') + R"(", "expires": null}])");
    // A stored value of 5 MiB is dropped on reading while TEXT_SCALE stays, and the store is
    // marked to be written again.
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieStore::instance().cookieString(), QStringLiteral("TEXT_SCALE=1.25"));
    // The store is written again without it, so that later starts read a small file.
    QVERIFY(CookieStore::instance().hasPendingWrite());
    // Nor is one assigned; a value at the limit is.
    CookieStore::instance().assign("BIG=" + QString(CookieStore::maxCookieSize, u'y'));
    // BIG's value has maxCookieSize characters and is refused. FITS's value has four fewer and is
    // kept whole, as its read-back size shows.
    CookieStore::instance().assign("FITS=" + QString(CookieStore::maxCookieSize - 4, u'z'));
    QCOMPARE(CookieManager::readCookie("BIG"), std::nullopt);
    QCOMPARE(CookieManager::readCookie("FITS")->size(), CookieStore::maxCookieSize - 4);
    CookieStore::instance().flush();
    // After the rewrite the file holds no 5 MiB value, so it must be smaller than three times the
    // largest cookie.
    QVERIFY(QFileInfo(path).size() < 3 * CookieStore::maxCookieSize);
}

void TestUntrustedFiles::folderInPlaceOfTheStoreIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    QVERIFY(QDir().mkpath(path));
    CookieStore::instance().useStorageForTests(path);
    // The capture starts after the store is pointed at the folder, so only the two saves are
    // counted. Both saves fail, yet the warning appears once.
    WarningCapture warnings;
    CookieManager::setTableOpacity(0.9);
    CookieStore::instance().flush();
    CookieManager::setTableOpacity(0.8);
    CookieStore::instance().flush();
    // Told once a run, with the real cause; the folder is left alone.
    QCOMPARE(warnings.lines(),
        QStringList { QStringLiteral("The preferences could not be saved in %1: it is a folder").arg(path) });
    QVERIFY(QFileInfo(path).isDir());
}

// A Python script reads the workbook back and prints JSON whose "cells" are rows of objects with a
// "value". The three table rows are read at indices 1 to 3.
void TestUntrustedFiles::workbookHoldsOnlyXmlCharacters()
{
    // The system's Python, which has openpyxl from the system's packages.
    const QString python = QFile::exists("/usr/bin/python3")
        ? QStringLiteral("/usr/bin/python3")
        : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 with openpyxl is needed to read workbooks back");
    WorkbookExporter::Table table;
    table.columnKeys = QStringList { SADataSource::rowLabelKey, "k#ff0000#0" };
    // The text is 40,000 characters in all, more than the 32,767 a cell holds. The saved text must
    // therefore be cut, keep its start and end in cutMark.
    const QString long40k = QString(39990, u'अ') + QStringLiteral("0123456789");
    // U+FFFE and U+FFFF are not XML characters, and the lone high surrogate 0xD800 cannot be
    // encoded. Each must come back as U+FFFD, while the paired U+1F539 stays.
    table.rows = { { "word", QStringLiteral("a\uFFFEb\uFFFF") }, { "meaning", long40k },
        { "pair", QStringLiteral("\U0001F539 \xD800 x") } };
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xlsx");
    QString error;
    QVERIFY2(WorkbookExporter::writeFile(table, path, &error), qPrintable(error));

    // An independent reader takes the whole workbook.
    QProcess reader;
    reader.start(python, { QStringLiteral(QUILLORAS_SOURCE_DIR "/tests/support/read_workbook.py"), path });
    // Waits up to 60 s for the reader; a nonzero exit fails the test with the script's error
    // output.
    QVERIFY(reader.waitForFinished(60000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonArray cells = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["cells"].toArray();
    const auto text = [&](int row, int column) { return cells[row].toArray()[column].toObject()["value"].toString(); };
    QCOMPARE(text(1, 1), QStringLiteral("a\uFFFDb\uFFFD"));
    QCOMPARE(text(3, 1), QStringLiteral("\U0001F539 \uFFFD x"));
    // A cell holds 32,767 characters: the cut is marked at its end.
    const QString cut = text(2, 1);
    QCOMPARE(cut.size(), 32767);
    QVERIFY(cut.endsWith(WorkbookExporter::cutMark));
    QVERIFY(cut.startsWith(QString(100, u'अ')));
}

// The escaped text is parsed as XML and must give no error. Traced through: the noncharacters and
// both lone surrogates (0xDC00 and 0xD800) become U+FFFD, U+0001 becomes a space, <&> comes back
// as written, and U+1F539 stays.
void TestUntrustedFiles::pictureHoldsOnlyXmlCharacters()
{
    const QString text
        = QStringLiteral("a\uFFFEb\uFFFF\u0001<&>") + QChar(0xDC00) + QStringLiteral("\U0001F539") + QChar(0xD800);
    const QString xml = "<t>" + GraphSvgWriter::escaped(text) + "</t>";
    QXmlStreamReader reader(xml);
    QString read;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            read += reader.text();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(read, QStringLiteral("a\uFFFDb\uFFFD <&>\uFFFD\U0001F539\uFFFD"));
}

// The first answer carries an ETag holding a NUL and a Last-Modified holding a CR. The next
// request must send neither conditional header, and the 304 answer still counts as success.
void TestUntrustedFiles::validatorsWithControlCharactersAreNotSentBack()
{
    LoopbackServer server;
    const QString route = QStringLiteral("/books/data/books/search.sqlite");
    ContentSettings settings;
    settings.siteOrigin = server.baseUrl();
    ApiClient client([](const QString&) {}, settings);
    QTemporaryDir cache;
    const QString cacheFile = cache.filePath("index.sqlite");

    // An answer whose validators hold a NUL and a CR: kept without them.
    server.setRoute(route, 200, "index", { { "ETag", QByteArray("\"v\0 1\"", 6) }, { "Last-Modified", "Wed\r, 1" } });
    QVERIFY(waitForResult(client.fetchSearchIndex(cacheFile)).ok());
    server.setRoute(route, 304, QByteArray());
    QVERIFY(waitForResult(client.fetchSearchIndex(cacheFile)).ok());
    QVERIFY(!server.requests().last().hasHeader("If-None-Match"));
    QVERIFY(!server.requests().last().hasHeader("If-Modified-Since"));

    // A validators file changed by hand: a line with a CR is not sent, a clean one is.
    writeFile(cacheFile + ".validators", "\"v2\"\r\nWed, 16 Dec 2026 10:00:00 GMT\n");
    QVERIFY(waitForResult(client.fetchSearchIndex(cacheFile)).ok());
    const LoopbackServer::Request asked = server.requests().last();
    QVERIFY(!asked.hasHeader("If-None-Match"));
    QCOMPARE(asked.header("If-Modified-Since"), QByteArray("Wed, 16 Dec 2026 10:00:00 GMT"));

    // A FIFO in the validators file's place is not waited on.
    QVERIFY(QFile::remove(cacheFile + ".validators"));
    // With a FIFO in the file's place, reading it must not block. The fetch must finish within 5 s
    // and send no ETag.
    QCOMPARE(::mkfifo(QFile::encodeName(cacheFile + ".validators").constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(waitForResult(client.fetchSearchIndex(cacheFile)).ok());
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!server.requests().last().hasHeader("If-None-Match"));
}

// A plain file named cache sits where the cache folder must be created. The error must name both
// the index path and that file.
void TestUntrustedFiles::unusableCacheFolderIsToldTruly()
{
    LoopbackServer server;
    server.setRoute("/books/data/books/search.sqlite", 200, "index");
    ContentSettings settings;
    settings.siteOrigin = server.baseUrl();
    ApiClient client([](const QString&) {}, settings);
    QTemporaryDir cache;
    writeFile(cache.filePath("cache"), "a file where the cache folder should be");
    const QString cacheFile = cache.filePath("cache/site/index.sqlite");
    const auto kept = waitForResult(client.fetchSearchIndex(cacheFile));
    QCOMPARE(kept.error,
        QStringLiteral("Exception: The search index could not be kept in %1: %2 is not a folder")
            .arg(cacheFile, cache.filePath("cache")));
}

// The body is plain JSON under a gzip label. The client must refuse it and name the books address
// in the error.
void TestUntrustedFiles::bodyLabelledGzipThatIsNot()
{
    LoopbackServer server;
    server.setRoute("/books/data/books/books.json", 200, R"([{"book": "x"}])", { { "Content-Encoding", "gzip" } });
    ContentSettings settings;
    settings.siteOrigin = server.baseUrl();
    ApiClient client([](const QString&) {}, settings);
    const auto books = waitForResult(client.fetchBooksJson());
    QVERIFY(!books.ok());
    QCOMPARE(books.error,
        "Exception: The answer from " + client.booksAddress() + " is labelled as compressed (gzip) but is not");
}

QTEST_GUILESS_MAIN(TestUntrustedFiles)
#include "tst_untrusted_files.moc"
