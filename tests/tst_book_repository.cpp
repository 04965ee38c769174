/*
 * Tests BookRepository against a LoopbackServer that serves the test data site, checking the
 * returned value or error, the exact request targets the server saw, and the console lines. Each
 * test gets a fresh server, ApiClient and repository from init, and cleanup destroys them in
 * reverse order. The client's address callback appends every address it shows to _shown.
 * ConsoleCapture collects the console lines, and waitForResult turns each repository call into a
 * result with ok(), value and error. The cases cover local-first loading with remote fallback for
 * books, verses and analysis, path encoding of remote requests, and dictionary lookups.
 */
#include "content/book_repository.h"
#include "content/content_error.h"
#include "console_capture.h"
#include "loopback_server.h"
#include "wait_for_result.h"

#include <QtTest>

namespace {

// Collects each verse's slokano in the collection's value order, so a test can compare the verse
// numbers as one list. An empty collection gives an empty list.
QStringList numbers(const ShlokaCollection& collection)
{
    QStringList result;
    for (const Shloka& shloka : collection.values())
        result << shloka.slokano;
    return result;
}

}

// The repository against the loopback server: the local site under "/books/data/books", the remote
// API under "/api", the dictionary service at the root.
class TestBookRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackServer> _server;
    std::unique_ptr<ApiClient> _client;
    std::unique_ptr<BookRepository> _repository;
    QStringList _shown;

    // With withOrigin false, siteOrigin stays unset, so local loads have no host.
    // noOriginGoesRemote shows the shown address is then the bare path. The remote API sits under
    // "/api" and the dictionary at the server root, both on the same loopback server. The
    // repository gets a raw pointer from _client, which keeps ownership.
    void make(bool withOrigin = true)
    {
        ContentSettings settings;
        if (withOrigin)
            settings.siteOrigin = _server->baseUrl();
        settings.remoteApiBase = _server->baseUrl() + QStringLiteral("/api");
        settings.dictionaryBase = _server->baseUrl();
        settings.requestTimeoutMs = 5000;
        _client = std::make_unique<ApiClient>([this](const QString& address) { _shown << address; }, settings);
        _repository = std::make_unique<BookRepository>(_client.get());
    }

private slots:
    // A new server per test keeps routes, request counts and recorded targets from one test out of
    // the next. _shown is cleared for the same reason.
    void init()
    {
        _server = std::make_unique<LoopbackServer>();
        _server->serveFolder(QStringLiteral(QUILLORAS_TEST_DATA "/site"));
        _shown.clear();
        make();
    }
    // Reverse order of construction: the repository goes before the client it points to, and the
    // client before the server it talks to.
    void cleanup()
    {
        _repository.reset();
        _client.reset();
        _server.reset();
    }

    // Success from the served folder: one request for books.json and no console line at all.
    void booksFromLocal()
    {
        ConsoleCapture console;
        const auto result = waitForResult(_repository->fetchAllBooks());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.value->size(), 2);
        QCOMPARE(result.value->at(1).book, QStringLiteral("रामायण"));
        // Chapters sit under part1 and then part2 of each book. This checks the first of each.
        QCOMPARE(result.value->at(1).part1.at(0).part2.at(0).chapters, QStringList { "1" });
        QCOMPARE(_server->targets(), QStringList { "/books/data/books/books.json" });
        QCOMPARE(console.lines(), QStringList());
    }

    // One book that does not convert drops the whole local list; the remote one is used.
    void badLocalBookFallsBackToRemote()
    {
        // The second book has no "book" key, which is the one element that does not convert.
        _server->setRoute("/books/data/books/books.json", 200, R"([{"book":"A","part1":[]},{"part1":[]}])");
        _server->setRoute("/api/books", 200, R"([{"book":"Remote","part1":[]}])");
        ConsoleCapture console;
        const auto result = waitForResult(_repository->fetchAllBooks());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.value->size(), 1);
        QCOMPARE(result.value->first().book, QStringLiteral("Remote"));
        QCOMPARE(console.lines().size(), 1);
        QVERIFY(console.lines().first().startsWith(QStringLiteral("Local server fetch failed: ")));
        QVERIFY(console.lines().first().endsWith(QStringLiteral(". Falling back to remote.")));
        // Both addresses are shown, local first and then remote, each as a full server URL because
        // an origin is set.
        QCOMPARE(_shown, (QStringList { _server->url("/books/data/books/books.json"), _server->url("/api/books") }));
    }

    void booksBothFail()
    {
        _server->setRoute("/books/data/books/books.json", 404, "");
        _server->setRoute("/api/books", 200, R"([{"book":"A","part1":[]}, 3])"); // one element not an object
        ConsoleCapture console;
        const auto result = waitForResult(_repository->fetchAllBooks());
        QVERIFY(!result.ok());
        // Element indexes count from zero, so element 1 is the number 3. The message starts with
        // "In " and the remote address.
        QCOMPARE(result.error, _server->url("/api/books").prepend("In ") + ", element 1: a book should be an object but is a whole number");
        // The local line comes first, then the remote line, which repeats the returned error word
        // for word.
        QCOMPARE(console.lines(),
            (QStringList { "Local server fetch failed: Exception: Failed to fetch books.json: 404. Falling back to remote.",
                "Remote server fetch also failed: " + result.error }));
    }

    // Without an origin each load shows the local address, writes its local line and goes remote.
    void noOriginGoesRemote()
    {
        make(false);
        _server->setRoute("/api/books", 200, "[]");
        ConsoleCapture console;
        const auto result = waitForResult(_repository->fetchAllBooks());
        QVERIFY(result.ok());
        // With no origin, the local address is shown as a bare path, but the remote one is a full
        // URL.
        QCOMPARE(_shown, (QStringList { "/books/data/books/books.json", _server->url("/api/books") }));
        QCOMPARE(console.lines(),
            QStringList { "Local server fetch failed: " + ApiClient::noHostMessage("/books/data/books/books.json")
                + ". Falling back to remote." });
        // The local load never reaches the server, so the remote request is the only target.
        QCOMPARE(_server->targets(), QStringList { "/api/books" });
    }

    // With no remote content API, a failed local load fails with its own reason, and nothing else is asked.
    void localFailureWithoutRemote_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("console"); // the repository's own line
        // For books, the console line repeats the returned error and ends with a full stop, with
        // no fallback text.
        QTest::newRow("books not found") << "books" << QByteArray("/books/data/books/books.json") << 404 << QByteArray()
                                         << "Exception: Failed to fetch books.json: 404"
                                         << "Local server fetch failed: Exception: Failed to fetch books.json: 404.";
        // "[1," is truncated JSON. The error is left empty so the check below matches the reason
        // by its content instead.
        QTest::newRow("verses not JSON") << "verses" << QByteArray("/books/data/books/G/slokas.json") << 200
                                         << QByteArray("[1,") << "" << "⚠️ Local Slokams fetch failed: ";
        QTest::newRow("analysis not found") << "analysis" << QByteArray("/books/data/books/G/analysis.json") << 404
                                            << QByteArray() << "Exception: Failed to load analysis.json (status 404)"
                                            << "⚠️ Local analysis.json fetch failed: Exception: Failed to load "
                                               "analysis.json (status 404)";
    }
    void localFailureWithoutRemote()
    {
        QFETCH(QString, load);
        QFETCH(QByteArray, route);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, console);
        // These settings set an origin but no remoteApiBase or dictionaryBase, unlike make(), so
        // there is no remote to fall back to.
        ContentSettings settings;
        settings.siteOrigin = _server->baseUrl();
        _client = std::make_unique<ApiClient>([this](const QString& address) { _shown << address; }, settings);
        _repository = std::make_unique<BookRepository>(_client.get());
        _server->setRoute(QString::fromLatin1(route), status, body);
        ConsoleCapture capture;
        QString failure;
        if (load == "books")
            failure = waitForResult(_repository->fetchAllBooks()).error;
        else if (load == "verses")
            failure = waitForResult(_repository->fetchSlokams("G", "", "", "1")).error;
        else
            failure = waitForResult(_repository->fetchShlokaAnalysis("G", "", "", "1", "1")).error;
        if (error.isEmpty()) { // invalid JSON: the reason names the byte
            // "[1," is three bytes long, and the reason must name byte 3.
            QVERIFY2(failure.contains("is not valid JSON") && failure.contains("byte 3"), qPrintable(failure));
        } else {
            QCOMPARE(failure, error);
        }
        QVERIFY(!failure.contains("remote"));
        // Only the start is compared, because the verses line goes on with the parse reason after
        // the prefix.
        QVERIFY2(capture.lines().last().startsWith(console), qPrintable(capture.lines().last()));
        QVERIFY(!capture.lines().join(u'\n').contains("falling back", Qt::CaseInsensitive));
        // Exactly the one local route is requested, so nothing remote was attempted.
        QCOMPARE(_server->targets(), QStringList { QString::fromLatin1(route) }); // nothing remote is asked
    }

    void remoteVersePaths_data()
    {
        QTest::addColumn<QStringList>("levels"); // book, part, section, chapter
        QTest::addColumn<QString>("target");
        // The literal text "null" is a real level and stays in the path.
        QTest::newRow("null levels kept") << QStringList { "G", "null", "null", "3" } << "/api/books/G/null/null/3";
        // For verses, empty part and section levels are dropped rather than left as empty
        // segments.
        QTest::newRow("empty levels left out") << QStringList { "G", "", "", "3" } << "/api/books/G/3";
        // Non-ASCII levels are sent as percent-encoded UTF-8, and a space becomes %20.
        QTest::newRow("all named") << QStringList { "रा", "P 1", "S", "3" }
                                   << "/api/books/%E0%A4%B0%E0%A4%BE/P%201/S/3";
        // The characters / ? # and % are each percent-encoded, so every level stays a single path
        // segment.
        QTest::newRow("a level with / ? # stays one segment")
            << QStringList { "a/b", "c?d", "e#f", "1%" } << "/api/books/a%2Fb/c%3Fd/e%23f/1%25";
    }

    void remoteVersePaths()
    {
        QFETCH(QStringList, levels);
        QFETCH(QString, target);
        make(false);
        // The route is set on the expected target, so a differently encoded path would miss it.
        // The extra "other" key is ignored, and "a#b" tests how spart is split.
        _server->setRoute(target, 200, "{\"shlokas\":[{\"chaptno\":\"3\",\"slokano\":\"1\",\"spart\":\"a#b\"}],\"other\":1}");
        const auto result = waitForResult(_repository->fetchSlokams(levels[0], levels[1], levels[2], levels[3]));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(numbers(*result.value), QStringList { "1" });
        // spart "a#b" is split on '#' into the list {"a","b"}.
        QCOMPARE(result.value->values().first().sparts, (QStringList { "a", "b" }));
        QCOMPARE(_server->targets(), QStringList { target });
    }

    void remoteAnalysisPaths_data()
    {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QString>("target");
        // Unlike verses, analysis keeps empty levels as empty segments, so "G", "", "" gives
        // "G///".
        QTest::newRow("empty levels give empty segments") << QStringList { "G", "", "", "3", "7" }
                                                          << "/api/analysis/G///3/7";
        QTest::newRow("null levels kept") << QStringList { "G", "null", "null", "3", "7" }
                                          << "/api/analysis/G/null/null/3/7";
    }

    void remoteAnalysisPaths()
    {
        QFETCH(QStringList, levels);
        QFETCH(QString, target);
        make(false);
        _server->setRoute(target, 200, R"([{"word":"x"}, 5])"); // elements passed on unexamined
        const auto result
            = waitForResult(_repository->fetchShlokaAnalysis(levels[0], levels[1], levels[2], levels[3], levels[4]));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.value->size(), 2);
        // The non-object element 5 comes through as a JSON integer.
        QVERIFY(result.value->at(1).isInt());
        QCOMPARE(_server->targets(), QStringList { target });
    }

    // A local file without the chapter (or the verse) is a success: no remote request.
    void emptyLocalResultDoesNotFallBack()
    {
        ConsoleCapture console;
        // The data has no chapter 9 for Gita, yet the call succeeds with an empty collection.
        const auto verses = waitForResult(_repository->fetchSlokams("Gita", "null", "null", "9"));
        QVERIFY(verses.ok());
        QVERIFY(verses.value->isEmpty());
        const auto analysis = waitForResult(_repository->fetchShlokaAnalysis("Gita", "null", "null", "1", "99"));
        QVERIFY(analysis.ok());
        QVERIFY(analysis.value->isEmpty());
        // Verses read the book's slokas.json once. Analysis first asks for the chapter's own
        // Gita/1/analysis.json, then the book's analysis.json.
        QCOMPARE(_server->targets(),
            (QStringList { "/books/data/books/Gita/slokas.json", "/books/data/books/Gita/1/analysis.json",
                "/books/data/books/Gita/analysis.json" }));
        // A warning line would mean a local failure, and an empty match must not be treated as
        // one.
        for (const QString& line : console.lines())
            QVERIFY2(!line.startsWith(QStringLiteral("⚠️")), qPrintable(line));
    }

    void localVersesAndAnalysis()
    {
        // Devanagari part and section names select the local verses.
        const auto verses = waitForResult(_repository->fetchSlokams("रामायण", "बाल काण्ड", "सर्ग 1", "1"));
        QVERIFY2(verses.ok(), qPrintable(verses.error));
        QCOMPARE(numbers(*verses.value), QStringList { "1" });
        const auto analysis = waitForResult(_repository->fetchShlokaAnalysis("Gita", "", "", "1", "1"));
        QVERIFY(analysis.ok());
        QCOMPARE(analysis.value->size(), 2);
        QCOMPARE(analysis.value->at(1).value("word").toString(), QStringLiteral("कुरुक्षेत्रे"));
        // Three requests: रामायण's slokas.json, then Gita's chapter analysis document, then the
        // book's document after that.
        QCOMPARE(_server->requestCount(), 3); // the chapter has no document of its own: the book's answers
    }

    // A chapter's own analysis document answers for its verses; the book's is not read then.
    void chapterAnalysisDocumentFirst()
    {
        // Two entries in the chapter document, for verses 1 and 2. Only the one matching verse 1
        // should come back.
        _server->setRoute("/books/data/books/Gita/1/analysis.json", 200,
            R"([{"chaptno":"1","slokano":"1","word":"अध्यायस्य"},{"chaptno":"1","slokano":"2","word":"x"}])");
        const auto analysis = waitForResult(_repository->fetchShlokaAnalysis("Gita", "null", "null", "1", "1"));
        QVERIFY2(analysis.ok(), qPrintable(analysis.error));
        QCOMPARE(analysis.value->size(), 1);
        QCOMPARE(analysis.value->at(0).value("word").toString(), QStringLiteral("अध्यायस्य"));
        // The book's analysis.json is never requested once the chapter document answers.
        QCOMPARE(_server->targets(), QStringList { "/books/data/books/Gita/1/analysis.json" });
    }

    void localFailuresFallBackWithTheirLine()
    {
        // The verse file fails with 500. The book analysis file is truncated JSON, so both local
        // loads fail and go remote.
        _server->setRoute("/books/data/books/Gita/slokas.json", 500, "");
        _server->setRoute("/books/data/books/Gita/analysis.json", 200, "[1,");
        _server->setRoute("/api/books/Gita/null/null/1", 200, R"({"shlokas":[]})");
        _server->setRoute("/api/analysis/Gita/null/null/1/1", 200, "[]");
        ConsoleCapture console;
        QVERIFY(waitForResult(_repository->fetchSlokams("Gita", "null", "null", "1")).ok());
        // The verse fallback line names the HTTP status and ends with an arrow and "falling back
        // to remote."
        QVERIFY(console.lines().contains(
            QStringLiteral("⚠️ Local Slokams fetch failed: Exception: HTTP error 500 → falling back to remote.")));

        console.clear();
        QVERIFY(waitForResult(_repository->fetchShlokaAnalysis("Gita", "null", "null", "1", "1")).ok());
        // The analysis fallback writes exactly one line. Its middle holds the parse reason, so
        // only its ends are checked.
        QCOMPARE(console.lines().size(), 1);
        QVERIFY(console.lines().first().startsWith(QStringLiteral("⚠️ Local analysis.json fetch failed: ")));
        QVERIFY(console.lines().first().endsWith(QStringLiteral(" → falling back to remote.")));
        QVERIFY(_server->targets().contains("/api/analysis/Gita/null/null/1/1"));
    }

    void remoteVerseAnswerFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // the failure text; %1: the remote address
        QTest::newRow("no shlokas key") << QByteArray(R"({"verses":[]})") << "In %1, \"shlokas\" should be a list but is missing";
        QTest::newRow("shlokas not an array") << QByteArray(R"({"shlokas":{}})")
                                              << "In %1, \"shlokas\" should be a list but is an object";
        QTest::newRow("one verse without slokano")
            << QByteArray(R"({"shlokas":[{"chaptno":"1","slokano":"1"},{"chaptno":"1"}]})")
            << "In %1, element 1 of \"shlokas\": \"slokano\" should be text but is missing";
        QTest::newRow("an element not an object") << QByteArray(R"({"shlokas":["x"]})")
                                                  << "In %1, element 0 of \"shlokas\": a verse should be an object but is text";
        // An empty body means no route is set, so the server answers 404, which gives this error.
        QTest::newRow("remote status") << QByteArray() << "Exception: Failed to load data: 404";
    }

    // The remote verse answer fails whole: nothing is skipped there, and no console line is added.
    void remoteVerseAnswerFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Without an origin the local load fails, so each case reaches the remote answer.
        make(false);
        if (!body.isEmpty())
            _server->setRoute("/api/books/G/1", 200, body);
        ConsoleCapture console;
        const auto result = waitForResult(_repository->fetchSlokams("G", "", "", "1"));
        QVERIFY(!result.ok());
        // %1 in the expected text becomes the full remote address before the comparison.
        QCOMPARE(result.error, error.replace("%1", _server->url("/api/books/G/1")));
        // The client's two local failure lines and the repository's fallback line, nothing after them.
        QCOMPARE(console.lines().size(), 3);
        QCOMPARE(console.lines().last(),
            "⚠️ Local Slokams fetch failed: " + ApiClient::noHostMessage("/books/data/books/G/slokas.json")
                + " → falling back to remote.");
    }

    // The same verse without "slokano" is skipped locally and the rest are kept.
    void badLocalVerseIsSkipped()
    {
        // The middle verse lacks "slokano". Locally it is dropped while verses 1 and 3 are kept.
        _server->setRoute("/books/data/books/G/slokas.json", 200,
            R"([{"chaptno":"1","slokano":"1"},{"chaptno":"1"},{"chaptno":"1","slokano":"3"}])");
        const auto result = waitForResult(_repository->fetchSlokams("G", "", "", "1"));
        QVERIFY(result.ok());
        QCOMPARE(numbers(*result.value), (QStringList { "1", "3" }));
        // A single request shows that the skipped verse did not set off a remote fallback.
        QCOMPARE(_server->requestCount(), 1);
    }

    void dictionaryEntries()
    {
        // The dictionary service lives at the server root, under this CGI path.
        const QString path = QStringLiteral("/cgi-bin/dkr/MT/dict_help_json.cgi");
        // The empty object in the middle is still an entry, with empty fields. The HTML entity in
        // Meaning is passed on without being decoded.
        _server->setRoute(path, 200,
            R"([{"Word":"राम","DICT":"Apte","Meaning":"a &amp; b"},{},{"DICT":"MW","Word":"w","Meaning":"m"}])");
        const auto result = waitForResult(_repository->fetchDictionaryEntries("राम & #"));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.value->size(), 3);
        QCOMPARE(result.value->at(0).dict, QStringLiteral("Apte"));
        QCOMPARE(result.value->at(0).meaning, QStringLiteral("a &amp; b"));
        QCOMPARE(result.value->at(1).word, QString(""));
        QCOMPARE(result.value->at(2).dict, QStringLiteral("MW"));
        // The word goes in the "word" query parameter as percent-encoded UTF-8, with the space as
        // %20, & as %26 and # as %23.
        QCOMPARE(_server->requests().first().query(), QByteArray("word=%E0%A4%B0%E0%A4%BE%E0%A4%AE%20%26%20%23"));

        // An empty array is a success with no entries.
        _server->setRoute(path, 200, "[]");
        const auto empty = waitForResult(_repository->fetchDictionaryEntries("x"));
        QVERIFY(empty.ok());
        QVERIFY(empty.value->isEmpty());

        // A numeric Word makes the whole lookup fail, and unlike the content loads it writes no
        // console line.
        _server->setRoute(path, 200, R"([{"Word":1}])");
        ConsoleCapture console;
        const auto bad = waitForResult(_repository->fetchDictionaryEntries("x"));
        QVERIFY(!bad.ok());
        QCOMPARE(console.lines(), QStringList());
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestBookRepository)
#include "tst_book_repository.moc"
