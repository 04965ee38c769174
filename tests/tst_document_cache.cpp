#include "content/api_client.h"
#include "content/document_cache.h"
#include "content/indexed_document.h"
#include "content/local_documents.h"
#include "content/memory_pressure.h"
#include "loopback_server.h"
#include "wait_for_result.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/time.h>

namespace {

// Elements whose keys and texts the index must read as the filter does: numbers and strings for
// "chaptno", repeated keys (the last counts), an absent "slokano" (reads "null"), braces, brackets,
// quotes and commas inside strings, nested containers, and an element of an unknown chapter.
const QByteArray tricky = "[\n"
                          " {\"chaptno\":\"1\",\"slokano\":\"1\",\"w\":\"a{b}[c],\\\"d\\\"\"},\n"
                          " {\"chaptno\":1,\"slokano\":\"1\",\"w\":{\"x\":[1,{\"y\":\"]\"}]}},\n"
                          " {\"chaptno\":\"1\",\"slokano\":\"2\",\"slokano\":\"3\",\"w\":\"last key counts\"},\n"
                          " {\"chaptno\":\"01\",\"slokano\":\"1\",\"w\":\"leading zero\"},\n"
                          " {\"chaptno\":\"1\",\"w\":\"no slokano\"},\n"
                          " {\"chaptno\":2.0,\"slokano\":true,\"w\":\"rare forms\"},\n"
                          " {\"chaptno\":\"2\",\"slokano\":\"1\",\"w\":[]},\n"
                          " {\"slokano\":\"1\",\"w\":\"no chaptno\"}\n"
                          "]\n"
                          "";

QString text(const QList<JsonValue>& elements) { return JsonValue::fromArray(elements).toJsonText(); }

void setModifiedSecondsAgo(const QString& file, qint64 seconds)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const timeval times[2] = { { time_t(when), 0 }, { time_t(when), 0 } };
    QVERIFY(::utimes(QFile::encodeName(file).constData(), times) == 0);
}

QByteArray httpDate(qint64 secondsAgo)
{
    return QLocale::c()
               .toString(
                   QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
               .toLatin1()
        + " GMT";
}

QByteArray analysisOf(const QByteArray& word)
{
    return "[{\"chaptno\":\"1\",\"slokano\":\"1\",\"word\":\"" + word
        + "\"},{\"chaptno\":\"1\",\"slokano\":\"2\",\"word\":\"other\"}]";
}

std::shared_ptr<IndexedDocument> documentOfSize(qsizetype bytes)
{
    QByteArray body = "[" + QByteArray(bytes, ' ') + "]";
    return IndexedDocument::index(std::move(body), QStringLiteral("The test document"), QStringLiteral("test"));
}

}

class TestDocumentCache : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackServer> _server;

    std::unique_ptr<ApiClient> client(const QString& origin)
    {
        ContentSettings settings;
        settings.siteOrigin = origin;
        settings.requestTimeoutMs = 5000;
        return std::make_unique<ApiClient>([](const QString&) {}, settings);
    }

    QString verse(ApiClient& api, const QString& slokano)
    {
        auto result = waitForResult(api.getSlokaAnalysisFromLocal("Book", "", "", "1", slokano));
        return result.ok() ? text(*result.value) : QStringLiteral("failed: ") + result.error;
    }

private slots:
    void init() { _server = std::make_unique<LoopbackServer>(); }
    void cleanup() { _server.reset(); }

    // The index reads every chapter and verse as the filter over the whole document does.
    void indexAgreesWithTheFilter_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("slokano");
        for (const char* chapter : { "1", "01", "2", "2.0", "null", "3" })
            for (const char* slokano : { "1", "2", "3", "null", "true" })
                QTest::addRow("%s/%s", chapter, slokano) << chapter << slokano;
    }
    void indexAgreesWithTheFilter()
    {
        QFETCH(QString, chapter);
        QFETCH(QString, slokano);
        const auto document
            = IndexedDocument::index(tricky, QStringLiteral("The analysis document"), QStringLiteral("a"));
        QVERIFY(!document->failure());
        QCOMPARE(document->total(), 8);
        QCOMPARE(text(document->verse(chapter, slokano)), text(LocalDocuments::readAnalysis(tricky, chapter, slokano)));
    }

    void indexOfAChapter()
    {
        const auto document
            = IndexedDocument::index(tricky, QStringLiteral("The verses document"), QStringLiteral("v"));
        const QList<JsonValue> chapter = document->chapter(QStringLiteral("1"));
        QCOMPARE(chapter.size(), 4); // in document order, "01" apart
        QCOMPARE(chapter[0].value("w").toString(), QStringLiteral("a{b}[c],\"d\""));
        QCOMPARE(chapter[3].value("w").toString(), QStringLiteral("no slokano"));
        QVERIFY(document->chapter(QStringLiteral("9")).isEmpty());
    }

    // Failures as the readers give them: broken JSON and a non-array throw; an element that is not
    // an object is kept as the document's failure (the verses reader counts the elements first).
    void indexFailures()
    {
        const QString label = QStringLiteral("The analysis document http://x/a.json");
        try {
            IndexedDocument::index("[{\"chaptno\":1},]", label, QStringLiteral("http://x/a.json"));
            QFAIL("broken JSON was indexed");
        } catch (const ContentError& error) {
            QVERIFY2(error.text().startsWith(label + " is not valid JSON"), qPrintable(error.text()));
        }
        QVERIFY_THROWS_EXCEPTION(ContentError, IndexedDocument::index("{}", label, QStringLiteral("a")));
        const auto mixed
            = IndexedDocument::index("[{\"chaptno\":\"1\"},[1],{\"chaptno\":\"1\"}]", label, QStringLiteral("a"));
        QVERIFY(mixed->failure());
        QCOMPARE(mixed->total(), 3);
        try {
            LocalDocuments::readAnalysis(
                "[{\"chaptno\":\"1\"},[1],{\"chaptno\":\"1\"}]", "1", "1", QStringLiteral("a"));
            QFAIL("the filter read a list as an object");
        } catch (const ContentError& error) {
            QCOMPARE(mixed->failure()->text(), error.text());
        }
        // Scalars and nested lists at the top level are elements too: each is counted in its place.
        const auto scalars = IndexedDocument::index(
            "[ \"x\" , [[1],{\"a\":[2]}], null,{\"chaptno\":\"1\"}, 7 ]", label, QStringLiteral("a"));
        QCOMPARE(scalars->total(), 5);
        QVERIFY(scalars->failure());
        QVERIFY2(scalars->failure()->text().contains(QStringLiteral("element 0")), qPrintable(scalars->failure()->text()));
    }

    // Least recently used first, within the byte limit; a document larger than the limit is not kept.
    void cacheKeepsTheRecentWithinItsLimit()
    {
        const auto a = documentOfSize(1000), b = documentOfSize(1000), c = documentOfSize(1000);
        DocumentCache cache(2 * a->bytes() + 10);
        QStringList dropped;
        cache.onDropped = [&](std::shared_ptr<IndexedDocument> document) {
            dropped << (document == a ? "a" : document == b ? "b" : "c");
        };
        QVERIFY(cache.insert("a", { a, {} }));
        QVERIFY(cache.insert("b", { b, {} }));
        QVERIFY(cache.find("a")); // a is now the more recent
        QVERIFY(cache.insert("c", { c, {} }));
        QCOMPARE(dropped, QStringList { "b" });
        QVERIFY(cache.find("a") && cache.find("c") && !cache.find("b"));
        QCOMPARE(cache.heldBytes(), a->bytes() + c->bytes());

        QVERIFY(!cache.insert("big", { documentOfSize(4000), {} }));
        QCOMPARE(cache.count(), 2);
        cache.trimTo(0);
        QCOMPARE(cache.count(), 0);
        QCOMPARE(cache.heldBytes(), 0);
    }

    // Over HTTP: kept with its ETag, asked again with If-None-Match; 304 keeps it, a new answer
    // replaces it.
    void httpRevalidatesWithTheEtag()
    {
        const QString path = QStringLiteral("/books/data/books/Book/analysis.json");
        _server->setRoute(path,
            LoopbackServer::Reply { .status = 200, .body = analysisOf("first"), .headers = { { "ETag", "\"v1\"" } } });
        auto api = client(_server->baseUrl());
        QVERIFY(verse(*api, "1").contains("first"));
        QVERIFY(!_server->requests().last().hasHeader("If-None-Match"));

        _server->setRoute(path, LoopbackServer::Reply { .status = 304 });
        QVERIFY(verse(*api, "2").contains("other"));
        QCOMPARE(_server->requests().last().header("If-None-Match"), QByteArray("\"v1\""));

        _server->setRoute(path,
            LoopbackServer::Reply { .status = 200, .body = analysisOf("second"), .headers = { { "ETag", "\"v2\"" } } });
        QVERIFY(verse(*api, "1").contains("second"));
        QCOMPARE(_server->targets().count(path), 3); // beside the chapter's own document, asked first

        // A document that went away is not kept: 404, and the next request asks unconditionally.
        _server->setRoute(path, LoopbackServer::Reply { .status = 404 });
        QCOMPARE(verse(*api, "1"), QStringLiteral("failed: Exception: Failed to load analysis.json (status 404)"));
        QVERIFY(_server->requests().last().hasHeader("If-None-Match"));
        QCOMPARE(api->documents().count(), 0);
    }

    // A document that changed over HTTP leaves its memory for the next body: the parser's memory and
    // the old body's are both held afterwards (before, the old body was freed and the next large
    // body landed in fresh memory).
    void changedHttpDocumentLeavesItsMemory()
    {
        const QString path = QStringLiteral("/books/data/books/Book/analysis.json");
        const QByteArray first = analysisOf(QByteArray(1024 * 1024, 'a'));
        _server->setRoute(
            path, LoopbackServer::Reply { .status = 200, .body = first, .headers = { { "ETag", "\"v1\"" } } });
        auto api = client(_server->baseUrl());
        QVERIFY(verse(*api, "2").contains("other"));
        _server->setRoute(path,
            LoopbackServer::Reply {
                .status = 200, .body = analysisOf(QByteArray(1024 * 1024, 'b')), .headers = { { "ETag", "\"v2\"" } } });
        QVERIFY(verse(*api, "1").contains("bbbb"));
        QVERIFY2(api->memory().heldBytes() >= 2 * first.size(), qPrintable(QString::number(api->memory().heldBytes())));
    }

    // A Last-Modified is sent back as If-Modified-Since, unless it lies within a second or two of
    // now: the document may still change within the same second, so it is not kept then.
    void httpRevalidatesWithTheDate_data()
    {
        QTest::addColumn<int>("modifiedSecondsAgo");
        QTest::addColumn<bool>("kept");
        QTest::newRow("an hour ago") << 3600 << true;
        QTest::newRow("now") << 0 << false;
    }
    void httpRevalidatesWithTheDate()
    {
        QFETCH(int, modifiedSecondsAgo);
        QFETCH(bool, kept);
        const QString path = QStringLiteral("/books/data/books/Book/analysis.json");
        const QByteArray date = httpDate(modifiedSecondsAgo);
        _server->setRoute(path,
            LoopbackServer::Reply {
                .status = 200, .body = analysisOf("first"), .headers = { { "Last-Modified", date } } });
        auto api = client(_server->baseUrl());
        QVERIFY(verse(*api, "1").contains("first"));
        QCOMPARE(api->documents().count(), kept ? 1 : 0);
        QVERIFY(verse(*api, "2").contains("other"));
        QCOMPARE(_server->requests().last().header("If-Modified-Since"), kept ? date : QByteArray());
    }

    // A folder's file: unchanged, the kept document serves (no second reading); changed, even to
    // the same size with its old modification time put back, it is read again.
    void folderRevalidatesByTheFile()
    {
        QTemporaryDir site;
        const QString file = site.path() + QStringLiteral("/books/data/books/Book/analysis.json");
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        auto write = [&](const QByteArray& bytes) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            setModifiedSecondsAgo(file, 100);
        };
        write(analysisOf("first"));
        auto api = client(site.path());
        QVERIFY(verse(*api, "1").contains("first"));
        const QString address = QUrl::fromLocalFile(site.path()).toString() + "/books/data/books/Book/analysis.json";
        const auto* kept = api->documents().find(address);
        QVERIFY(kept);
        const IndexedDocument* first = kept->document.get();
        QVERIFY(verse(*api, "2").contains("other"));
        QCOMPARE(api->documents().find(address)->document.get(), first);

        write(analysisOf("FIRST")); // same size, same modification time
        QVERIFY(verse(*api, "1").contains("FIRST"));
        QVERIFY(QFile::remove(file));
        QCOMPARE(verse(*api, "1"), QStringLiteral("failed: Exception: Failed to load analysis.json (status 404)"));
        QCOMPARE(api->documents().count(), 0);
    }

    // Loads of one document that overlap read it once.
    void overlappingLoadsReadOnce()
    {
        const QString path = QStringLiteral("/books/data/books/Book/analysis.json");
        _server->setRoute(path,
            LoopbackServer::Reply {
                .status = 200, .body = analysisOf("first"), .headers = { { "ETag", "\"v1\"" } }, .delayMs = 200 });
        auto api = client(_server->baseUrl());
        auto one = WaitDetail::capture(api->getSlokaAnalysisFromLocal("Book", "", "", "1", "1"));
        auto two = WaitDetail::capture(api->getSlokaAnalysisFromLocal("Book", "", "", "1", "2"));
        const auto first = QCoro::waitFor(std::move(one));
        const auto second = QCoro::waitFor(std::move(two));
        QVERIFY(first.ok() && second.ok());
        QVERIFY(text(*first.value).contains("first"));
        QVERIFY(text(*second.value).contains("other"));
        QCOMPARE(_server->targets().count(path), 1);
    }

    // The kept documents and working memory go when the system asks.
    void givenBackWhenAsked()
    {
        const QString path = QStringLiteral("/books/data/books/Book/analysis.json");
        _server->setRoute(path,
            LoopbackServer::Reply { .status = 200, .body = analysisOf("first"), .headers = { { "ETag", "\"v1\"" } } });
        auto api = client(_server->baseUrl());
        QVERIFY(verse(*api, "1").contains("first"));
        QCOMPARE(api->documents().count(), 1);
        api->trimMemory();
        QCOMPARE(api->documents().count(), 0);
        QTRY_COMPARE(api->memory().heldBytes(), 0);
    }

    // The kernel's memory pressure: asked once when stalls pass the threshold, again only after
    // they have fallen below it.
    void memoryPressure()
    {
        QCOMPARE(MemoryPressure::someAvg10("some avg10=12.50 avg60=3.00 avg300=1.00 total=5\nfull avg10=1.00"), 12.5);
        QCOMPARE(MemoryPressure::someAvg10("nothing here"), -1.0);
        QTemporaryDir dir;
        const QString file = dir.path() + "/memory";
        auto write = [&](const QByteArray& avg10) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("some avg10=" + avg10 + " avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00\n");
        };
        write("0.00");
        MemoryPressure pressure(nullptr, file);
        QSignalSpy asked(&pressure, &MemoryPressure::asked);
        pressure.check();
        write("40.00");
        pressure.check();
        pressure.check();
        write("1.00");
        pressure.check();
        write("40.00");
        pressure.check();
        QCOMPARE(asked.size(), 2);

        // A phone sending the reader to the background asks too; going inactive does not.
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        QVERIFY(application);
        emit application->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(asked.size(), 2);
        emit application->applicationStateChanged(Qt::ApplicationSuspended);
        QCOMPARE(asked.size(), 3);
    }
};

QTEST_MAIN(TestDocumentCache) // a window's application: its suspension asks for memory back
#include "tst_document_cache.moc"
