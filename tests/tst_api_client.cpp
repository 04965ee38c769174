#include "content/api_client.h"
#include "content/content_error.h"
#include "console_capture.h"
#include "loopback_server.h"
#include "wait_for_result.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

const QString siteFolder = QStringLiteral(QUILLORAS_TEST_DATA "/site");

// What a finished operation gave: its failure text, or a short text form of its result.
struct Outcome {
    bool ok = false;
    QString text;
};

QString summary(const QList<JsonValue>& list)
{
    return JsonValue::fromArray(list).toJsonText();
}

QString summary(const ShlokaCollection& collection)
{
    QStringList numbers;
    for (const Shloka& shloka : collection.values())
        numbers << shloka.slokano;
    return numbers.join(QLatin1Char(','));
}

// Sets *finished once the task has ended, either way.
QCoro::Task<> noteEnd(QCoro::Task<QList<JsonValue>> task, bool* finished)
{
    try {
        co_await std::move(task);
    } catch (const ContentError&) {
    }
    *finished = true;
}

template<typename T>
Outcome outcome(WaitResult<T> result)
{
    return result.ok() ? Outcome { true, summary(*result.value) } : Outcome { false, result.error };
}

// Runs one client operation by name; `args` are its arguments in order.
Outcome run(ApiClient& client, const QString& op, const QStringList& args = {})
{
    if (op == QLatin1String("books"))
        return outcome(waitForResult(client.fetchBooksJson()));
    if (op == QLatin1String("list"))
        return outcome(waitForResult(client.getJsonList(args.value(0))));
    if (op == QLatin1String("map")) {
        auto result = waitForResult(client.getJsonMap(args.value(0)));
        return result.ok() ? Outcome { true, result.value->toJsonText() } : Outcome { false, result.error };
    }
    if (op == QLatin1String("verses"))
        return outcome(
            waitForResult(client.getSlokamsFromLocal(args.value(0), args.value(1), args.value(2), args.value(3))));
    if (op == QLatin1String("analysis"))
        return outcome(waitForResult(client.getSlokaAnalysisFromLocal(
            args.value(0), args.value(1), args.value(2), args.value(3), args.value(4))));
    if (op == QLatin1String("dictionary"))
        return outcome(waitForResult(client.getDictionaryData(args.value(0))));
    qFatal("unknown operation");
}

}

class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackServer> _server;
    QStringList _shown; // addresses given to showApiUrl
    QList<int> _requestsWhenShown; // how many requests the server had seen at each showApiUrl

    std::unique_ptr<ApiClient> client(ContentSettings settings)
    {
        return std::make_unique<ApiClient>(
            [this](const QString& address) {
                _shown << address;
                _requestsWhenShown << _server->requestCount();
            },
            settings);
    }

    // Local files from the loopback server, remote API and dictionary on it too.
    ContentSettings httpSettings() const
    {
        ContentSettings settings;
        settings.siteOrigin = _server->baseUrl();
        settings.remoteApiBase = _server->baseUrl() + QStringLiteral("/api");
        settings.dictionaryBase = _server->baseUrl();
        settings.requestTimeoutMs = 5000;
        return settings;
    }

private slots:
    void init()
    {
        _server = std::make_unique<LoopbackServer>();
        _server->serveFolder(siteFolder);
        _shown.clear();
        _requestsWhenShown.clear();
    }
    void cleanup() { _server.reset(); }

    void addressesOnTheWire_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("composed"); // the address as composed, after the server's base
        QTest::addColumn<QByteArray>("target"); // what the server must receive

        auto wire = [](const QString& text) { return QUrl(QStringLiteral("http://h") + text).toEncoded().mid(8); };
        const QString ramayana = QStringLiteral("/books/data/books/रामायण/बाल काण्ड/सर्ग 1");

        QTest::newRow("books") << "books" << QStringList() << "/books/data/books/books.json"
                               << QByteArray("/books/data/books/books.json");
        QTest::newRow("verses, part null and section empty")
            << "verses" << QStringList { "Gita", "null", "", "1" } << "/books/data/books/Gita/slokas.json"
            << QByteArray("/books/data/books/Gita/slokas.json");
        QTest::newRow("verses, named levels in order")
            << "verses" << QStringList { "रामायण", "बाल काण्ड", "सर्ग 1", "1" } << ramayana + "/slokas.json"
            << wire(ramayana + "/slokas.json");
        // The chapter's own document first; without it (404 here), the folder's.
        QTest::newRow("analysis, named levels") << "analysis"
                                                << QStringList { "रामायण", "बाल काण्ड", "सर्ग 1", "1", "1" }
                                                << ramayana + "/1/analysis.json" << wire(ramayana + "/1/analysis.json");
        QTest::newRow("verses, section null only")
            << "verses" << QStringList { "Gita", "Part A", "null", "1" } << "/books/data/books/Gita/Part A/slokas.json"
            << QByteArray("/books/data/books/Gita/Part%20A/slokas.json");
        QTest::newRow("level with / ? # % stays one segment")
            << "verses" << QStringList { "a/b?c#d%e", "", "", "1" } << "/books/data/books/a%2Fb%3Fc%23d%25e/slokas.json"
            << QByteArray("/books/data/books/a%2Fb%3Fc%23d%25e/slokas.json");
        QTest::newRow("remote path unchanged") << "list" << QStringList { "analysis/Gita//x y/1/2" }
                                               << "/api/analysis/Gita//x y/1/2"
                                               << QByteArray("/api/analysis/Gita//x%20y/1/2");
        QTest::newRow("dictionary & and #")
            << "dictionary" << QStringList { "a&b#c d" } << "/cgi-bin/dkr/MT/dict_help_json.cgi?word=a%26b%23c%20d"
            << QByteArray("/cgi-bin/dkr/MT/dict_help_json.cgi?word=a%26b%23c%20d");
        QTest::newRow("dictionary Devanagari and kept marks")
            << "dictionary" << QStringList { "राम!*'()~-_.+=/?" }
            << "/cgi-bin/dkr/MT/dict_help_json.cgi?word=%E0%A4%B0%E0%A4%BE%E0%A4%AE!*'()~-_.%2B%3D%2F%3F"
            << QByteArray("/cgi-bin/dkr/MT/dict_help_json.cgi?word=%E0%A4%B0%E0%A4%BE%E0%A4%AE!*'()~-_.%2B%3D%2F%3F");
    }

    void addressesOnTheWire()
    {
        QFETCH(QString, op);
        QFETCH(QStringList, args);
        QFETCH(QString, composed);
        QFETCH(QByteArray, target);

        auto api = client(httpSettings());
        run(*api, op, args);
        QCOMPARE(_shown.first(), _server->baseUrl() + composed);
        if (op == QLatin1String("analysis")) { // then the folder's document
            QCOMPARE(_shown.size(), 2);
            QCOMPARE(_shown.last(), QString(_server->baseUrl() + composed).replace("/1/analysis.json", "/analysis.json"));
        } else {
            QCOMPARE(_shown.size(), 1);
        }
        QCOMPARE(_server->requestCount(), _shown.size());
        QCOMPARE(_server->requests().first().target, target);
        QCOMPARE(_server->requests().first().method, QByteArray("GET"));
    }

    // Every address is shown before its request goes out, also when the request then fails.
    void addressShownBeforeEveryRequest()
    {
        ContentSettings settings = httpSettings();
        _server->setRoute("/api/x", 500, "");
        auto api = client(settings);
        QVERIFY(run(*api, "books").ok);
        QVERIFY(!run(*api, "list", { "x" }).ok);
        QVERIFY(run(*api, "verses", { "Gita", "null", "null", "1" }).ok);
        QCOMPARE(_requestsWhenShown, (QList<int> { 0, 1, 2 }));
        QCOMPARE(_shown.size(), 3);

        settings.siteOrigin.clear(); // fails at once, shown all the same
        auto noOrigin = client(settings);
        const Outcome outcome = run(*noOrigin, "analysis", { "Gita", "", "", "1", "1" });
        QCOMPARE(outcome.text, ApiClient::noHostMessage("/books/data/books/Gita/1/analysis.json"));
        QVERIFY(!outcome.text.startsWith(QLatin1String("Exception: ")));
        QCOMPARE(_shown.last(), QStringLiteral("/books/data/books/Gita/1/analysis.json"));
        QCOMPARE(_server->requestCount(), 3);
    }

    void requestHasNoHeadersOfOurOwn()
    {
        // A cookie set by one answer must not come back with the next request.
        _server->setRoute("/api/a", 200, "[]", { { "Set-Cookie", "session=1; Path=/" } });
        _server->setRoute("/api/b", 200, "[]");
        auto api = client(httpSettings());
        QVERIFY(run(*api, "list", { "a" }).ok);
        QVERIFY(run(*api, "list", { "b" }).ok);
        const QByteArrayList platformHeaders { "host", "connection", "accept-encoding", "accept-language", "user-agent" };
        for (const LoopbackServer::Request& request : _server->requests())
            for (const auto& [name, value] : request.headers)
                QVERIFY2(platformHeaders.contains(name.toLower()), name.constData());
        QVERIFY(!_server->requests().last().hasHeader("Cookie"));
    }

    void statuses_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");

        struct Op {
            const char* name;
            QStringList args;
            QString path;
            QString message;
        };
        const QList<Op> ops {
            { "books", {}, "/books/data/books/books.json", "Exception: Failed to fetch books.json: %1" },
            { "list", { "books" }, "/api/books", "Exception: Failed to load data: %1" },
            { "map", { "books/Gita/1" }, "/api/books/Gita/1", "Exception: Failed to load data: %1" },
            { "verses", { "Gita", "", "", "1" }, "/books/data/books/Gita/slokas.json", "Exception: HTTP error %1" },
            { "analysis", { "Gita", "", "", "1", "1" }, "/books/data/books/Gita/analysis.json",
                "Exception: Failed to load analysis.json (status %1)" },
            { "dictionary", { "x" }, "/cgi-bin/dkr/MT/dict_help_json.cgi",
                "Exception: Failed to load dictionary data: %1" },
        };
        for (const Op& op : ops)
            for (int status : { 204, 304, 404, 500, 201 })
                QTest::addRow("%s %d", op.name, status)
                    << op.name << op.args << op.path << status << op.message.arg(status);
    }

    // Only 200 succeeds; every other status, 2xx included, fails with the operation's message.
    void statuses()
    {
        QFETCH(QString, op);
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, expected);

        const QByteArray body = op == QLatin1String("map") ? "{}" : "[]";
        _server->setRoute(path, status, body);
        auto api = client(httpSettings());
        ConsoleCapture console;
        const Outcome failed = run(*api, op, args);
        QVERIFY(!failed.ok);
        QCOMPARE(failed.text, expected);
        if (op == QLatin1String("verses"))
            QCOMPARE(console.lines().value(0), QStringLiteral("📡 HTTP Status: %1").arg(status));

        _server->setRoute(path, 200, body);
        const Outcome passed = run(*api, op, args);
        QVERIFY2(passed.ok, qPrintable(passed.text));
    }

    void redirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("ok");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("5") << 5 << true;
        QTest::newRow("6") << 6 << false;
    }

    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, ok);
        _server->setRoute("/api/final", 200, R"(["done"])");
        _server->setRedirectChain("/api/r", hops, "/api/final");
        auto api = client(httpSettings());
        const Outcome outcome = run(*api, "list", { "r" });
        QCOMPARE(outcome.ok, ok);
        // Qt may send one hop of a redirect chain twice on a fresh connection; the hops are what counts.
        QStringList hopsSent = _server->targets();
        hopsSent.removeDuplicates();
        if (ok) {
            QCOMPARE(outcome.text, QStringLiteral(R"(["done"])"));
            QCOMPARE(hopsSent.size(), hops + 1);
            QCOMPARE(hopsSent.last(), QStringLiteral("/api/final"));
        } else {
            QVERIFY2(outcome.text.contains(QLatin1String("redirect"), Qt::CaseInsensitive), qPrintable(outcome.text));
            QCOMPARE(hopsSent.size(), 6); // the first request and five redirects, no more
            QVERIFY(!hopsSent.contains("/api/final"));
        }
        QCOMPARE(_shown.size(), 1); // one operation, one address
    }

    void redirectLoopFails()
    {
        _server->setRedirect("/api/a", "/api/b");
        _server->setRedirect("/api/b", "/api/a");
        auto api = client(httpSettings());
        const Outcome outcome = run(*api, "list", { "a" });
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.text.contains(QLatin1String("redirect"), Qt::CaseInsensitive), qPrintable(outcome.text));
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected"); // the result, or a part of the failure text

        QTest::newRow("UTF-8 under a Latin-1 label") << "list" << QByteArray("[\"राम\"]")
                                                     << QByteArray("application/json; charset=ISO-8859-1") << true
                                                     << QStringLiteral("[\"राम\"]");
        QTest::newRow("UTF-8 under no label") << "list" << QByteArray("[\"क\"]") << QByteArray() << true
                                              << QStringLiteral("[\"क\"]");
        // Failures name the document by its address, then say what was wrong and where.
        QTest::newRow("invalid UTF-8") << "list" << QByteArray("[\"\xff\xfe\"]") << QByteArray("application/json")
                                       << false << QStringLiteral("The answer %1/api/x is not valid JSON: invalid UTF-8 at byte 2");
        QTest::newRow("empty body") << "list" << QByteArray() << QByteArray() << false
                                    << QStringLiteral("The answer %1/api/x is not valid JSON: it is empty");
        QTest::newRow("malformed JSON") << "list" << QByteArray("[1,") << QByteArray() << false
                                        << QStringLiteral("The answer %1/api/x is not valid JSON: ");
        QTest::newRow("list wants an array") << "list" << QByteArray("{}") << QByteArray() << false
                                             << QStringLiteral("In %1/api/x, the document should be a list but is an object");
        QTest::newRow("map wants an object") << "map" << QByteArray("[]") << QByteArray() << false
                                             << QStringLiteral("In %1/api/x, the document should be an object but is a list");
        QTest::newRow("map gets an object") << "map" << QByteArray(R"({"shlokas":[]})") << QByteArray() << true
                                            << QStringLiteral(R"({"shlokas":[]})");
        QTest::newRow("books wants an array") << "books" << QByteArray(R"({"book":"x"})") << QByteArray() << false
                                              << QStringLiteral("In %1/books/data/books/books.json, the document should be a list but is an object");
        QTest::newRow("dictionary wants an array") << "dictionary" << QByteArray("\"x\"") << QByteArray() << false
                                                   << QStringLiteral("In %1/cgi-bin/dkr/MT/dict_help_json.cgi?word=x, the document should be a list but is text");
        QTest::newRow("verses want an array") << "verses" << QByteArray("{}") << QByteArray() << false
                                              << QStringLiteral("In %1/books/data/books/b/slokas.json, the document should be a list but is an object");
        QTest::newRow("verses not JSON") << "verses" << QByteArray("[{]") << QByteArray() << false
                                         << QStringLiteral("The verses document %1/books/data/books/b/slokas.json is not valid JSON: ");
    }

    void bodies()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, ok);
        QFETCH(QString, expected);

        LoopbackServer::Headers headers;
        if (!contentType.isEmpty())
            headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
        for (const char* path : { "/api/x", "/books/data/books/books.json", "/books/data/books/b/slokas.json",
                 "/cgi-bin/dkr/MT/dict_help_json.cgi" })
            _server->setRoute(path, 200, body, headers);
        auto api = client(httpSettings());
        const Outcome outcome = run(*api, op, op == QLatin1String("verses") ? QStringList { "b", "", "", "1" } : QStringList { "x" });
        QCOMPARE(outcome.ok, ok);
        if (ok)
            QCOMPARE(outcome.text, expected);
        else
            QVERIFY2(outcome.text.contains(expected.arg(_server->baseUrl())), qPrintable(outcome.text));
    }

    void brokenTransfers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cut off mid-body") << "cut";
        QTest::newRow("never answers") << "hang";
        QTest::newRow("connection refused") << "refused";
    }

    // Failures of the transfer itself end the operation with a text, never a hang or a crash.
    void brokenTransfers()
    {
        QFETCH(QString, kind);
        ContentSettings settings = httpSettings();
        settings.requestTimeoutMs = 300;
        if (kind == QLatin1String("cut"))
            _server->setBreaksMidBody("/api/x", "[1, 2, 3", 4000);
        else if (kind == QLatin1String("hang"))
            _server->setNeverAnswers("/api/x");
        else {
            LoopbackServer closed;
            settings.remoteApiBase = closed.baseUrl() + QStringLiteral("/api"); // nothing listens there afterwards
        }
        auto api = client(settings);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = run(*api, "list", { "x" });
        QVERIFY(!outcome.ok);
        QVERIFY(clock.elapsed() < 3000);
        if (kind == QLatin1String("hang"))
            QCOMPARE(outcome.text, QStringLiteral("Exception: No data arrived for 300 ms: %1/api/x").arg(_server->baseUrl()));
        else
            QVERIFY2(!outcome.text.isEmpty() && !outcome.text.startsWith(QLatin1String("Exception:")),
                qPrintable(outcome.text)); // the platform's own text
    }

    void slowAnswerWithinLimitPasses()
    {
        ContentSettings settings = httpSettings();
        settings.requestTimeoutMs = 2000;
        _server->setRoute("/api/x", LoopbackServer::Reply { .status = 200, .body = "[1]", .delayMs = 400 });
        auto api = client(settings);
        QCOMPARE(run(*api, "list", { "x" }).text, QStringLiteral("[1]"));
    }

    // The limits of every request: each failure says which limit fired and for which address.
    void limits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<qint64>("maxBodyBytes");
        QTest::addColumn<QString>("expected"); // %1: the server's base address

        QTest::newRow("a byte every 100 ms, past the deadline")
            << "drip" << 400 << 700 << qint64(1 << 20) << "Exception: Request took longer than 700 ms in all: %1/api/x";
        QTest::newRow("redirect to an address that never answers: idle limit")
            << "redirect to hang" << 300 << 5000 << qint64(1 << 20) << "Exception: No data arrived for 300 ms: %1/api/x";
        QTest::newRow("redirect to an address that never answers: deadline")
            << "redirect to hang" << 5000 << 400 << qint64(1 << 20)
            << "Exception: Request took longer than 400 ms in all: %1/api/x";
        QTest::newRow("Content-Length over the cap")
            << "large" << 2000 << 5000 << qint64(1024) << "Exception: The answer from %1/api/x is larger than the 1 KiB limit";
        QTest::newRow("streamed body over the cap, no Content-Length")
            << "stream" << 2000 << 5000 << qint64(1 << 20)
            << "Exception: The answer from %1/api/x is larger than the 1 MiB limit";
        QTest::newRow("body at the cap passes") << "large" << 2000 << 5000 << qint64(2002) << "[]";
    }

    void limits()
    {
        QFETCH(QString, kind);
        QFETCH(int, idleMs);
        QFETCH(int, deadlineMs);
        QFETCH(qint64, maxBodyBytes);
        QFETCH(QString, expected);

        if (kind == QLatin1String("drip"))
            _server->setDrips("/api/x", "[1,2,3,4,5,6,7,8,9]", 100);
        else if (kind == QLatin1String("redirect to hang")) {
            _server->setRedirect("/api/x", "/api/hang");
            _server->setNeverAnswers("/api/hang");
        } else if (kind == QLatin1String("large"))
            _server->setRoute("/api/x", 200, "[" + QByteArray(2000, ' ') + "]");
        else
            _server->setStreams("/api/x", " ", 64 << 20);
        ContentSettings settings = httpSettings();
        settings.requestTimeoutMs = idleMs;
        settings.requestDeadlineMs = deadlineMs;
        settings.maxBodyBytes = maxBodyBytes;
        auto api = client(settings);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = run(*api, "list", { "x" });
        QCOMPARE(outcome.text, QString(expected).replace("%1", _server->baseUrl()));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    // A client that goes while a request is in flight (as at a reset) is never called back: the
    // limits that would end the request go with it.
    void clientGoneMidRequest()
    {
        _server->setNeverAnswers("/api/x");
        ContentSettings settings = httpSettings();
        settings.requestTimeoutMs = 100;
        auto api = client(settings);
        bool finished = false;
        QCoro::Task<> pending = noteEnd(api->getJsonList("x"), &finished);
        QTRY_COMPARE(_server->requestCount(), 1);
        api.reset();
        QTest::qWait(300); // past the idle limit
        QVERIFY(!finished);
    }

    // After a redirect, a failure is reported as it is, not as the redirect's status.
    void failureAfterRedirect()
    {
        QString gone;
        {
            LoopbackServer closed;
            gone = closed.baseUrl() + QStringLiteral("/gone"); // nothing listens there afterwards
        }
        _server->setRedirect("/api/x", gone);
        _server->setRedirect("/api/cut", "/api/cut2");
        _server->setBreaksMidBody("/api/cut2", "[1, 2", 4000);
        auto api = client(httpSettings());
        for (const QString& path : { "x", "cut" }) {
            const Outcome outcome = run(*api, "list", { path });
            QVERIFY(!outcome.ok);
            QVERIFY2(!outcome.text.contains(QLatin1String("302")) && !outcome.text.startsWith(QLatin1String("Exception:")),
                qPrintable(outcome.text)); // the platform's own text of the broken connection
        }
    }

    // An answer that is not 200 ends at its status: a long body after it is not waited for.
    void bodyOfAnErrorStatusIsDropped()
    {
        _server->setRoute("/api/x",
            LoopbackServer::Reply { .status = 404, .body = " ", .mode = LoopbackServer::Mode::Stream, .streamBytes = 256 << 20 });
        ContentSettings settings = httpSettings();
        settings.requestTimeoutMs = 1000;
        auto api = client(settings);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(run(*api, "list", { "x" }).text, QStringLiteral("Exception: Failed to load data: 404"));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // Bodies larger than Qt's read buffer arrive whole, with and without Content-Length.
    void largeBodies()
    {
        QByteArray body = "[";
        for (int i = 0; i < 400000; ++i)
            body += QByteArray::number(i) + ',';
        body += "-1]";
        _server->setRoute("/api/sized", 200, body);
        _server->setRoute("/api/streamed",
            LoopbackServer::Reply { .status = 200, .body = body, .mode = LoopbackServer::Mode::Stream, .streamBytes = body.size() });
        auto api = client(httpSettings());
        for (const char* path : { "sized", "streamed" }) {
            auto result = waitForResult(api->getJsonList(QString::fromLatin1(path)));
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(result.value->size(), 400001);
            QCOMPARE(result.value->value(399999).toInt(), 399999);
        }
    }

    // What a large document needed is given back: at once with no hold time, or after it.
    void memoryGivenBackAfterLargeDocument()
    {
        const QByteArray large = "[" + QByteArray(2 << 20, ' ') + "1]";
        _server->setRoute("/api/large", 200, large);
        _server->setRoute("/api/broken", 200, "[" + QByteArray(2 << 20, ' ') + "1,]");
        _server->setRoute("/api/small", 200, "[1]");
        ContentSettings settings = httpSettings();
        settings.keptMemoryBytes = 256 * 1024;
        settings.largeMemoryHoldMs = 0;
        auto api = client(settings);
        for (const char* path : { "large", "broken" }) {
            run(*api, "list", { path });
            QVERIFY2(api->memory().heldBytes() <= settings.keptMemoryBytes, path);
        }
        QVERIFY(run(*api, "list", { "small" }).ok);
        QVERIFY(api->memory().heldBytes() > 0); // a small buffer stays for the next request

        // The memory itself goes back to the system: the body and the parser's copy of a 64 MiB text.
        // Kept, either would stay over 64 MiB. What the network thread keeps of its own reading
        // buffers does not grow with the body but varies with timing (7 to 22 MiB seen on a busy
        // machine), hence a large text and a limit of half its size.
        auto residentKb = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                return qint64(-1);
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    return line.mid(6).trimmed().split(' ').value(0).toLongLong();
            return qint64(-1);
        };
        _server->setRoute("/api/text", 200, "[\"" + QByteArray(64 << 20, 'x') + "\"]");
        const qint64 before = residentKb();
        QVERIFY(run(*api, "list", { "text" }).ok);
        // Given back once the deferred deletions (the reply, the loopback server's connection) have run.
        auto grownKb = [&] {
            api->memory().release(); // trims again what this test's own copies of the text left in the heap
            return residentKb() - before;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(grownKb() < 32 * 1024, qPrintable(QString::number(grownKb())), 5000);

        settings.largeMemoryHoldMs = 200;
        auto holding = client(settings);
        QVERIFY(run(*holding, "list", { "large" }).ok);
        QVERIFY(holding->memory().heldBytes() > large.size()); // kept for the next verse...
        QTRY_VERIFY(holding->memory().heldBytes() <= settings.keptMemoryBytes); // ...not for long
    }

    void localVerseConsoleLines()
    {
        auto api = client(httpSettings());
        ConsoleCapture console;
        QCOMPARE(run(*api, "verses", { "Gita", "null", "null", "1" }).text, QStringLiteral("1,2"));
        QCOMPARE(console.lines(),
            (QStringList { "📡 HTTP Status: 200", "📦 slokas.json loaded — total entries: 3",
                "✅ Matched 2 slokas for chapter 1" }));

        console.clear();
        const Outcome missing = run(*api, "verses", { "Nothing", "", "", "1" });
        const QString address = _server->baseUrl() + "/books/data/books/Nothing/slokas.json";
        QCOMPARE(missing.text, QStringLiteral("Exception: HTTP error 404"));
        QCOMPARE(console.lines(),
            (QStringList { "📡 HTTP Status: 404", "❌ getSlokamsFromLocal failed: Exception: HTTP error 404",
                "🪵 Stack trace:\n#0      ApiClient::getSlokamsFromLocal(Nothing, , , 1)\n#1      GET " + address }));

        // A failure before any status: no status line.
        ContentSettings settings = httpSettings();
        settings.siteOrigin.clear();
        auto noOrigin = client(settings);
        console.clear();
        QVERIFY(!run(*noOrigin, "verses", { "Gita", "", "", "1" }).ok);
        QCOMPARE(console.lines().size(), 2);
        QCOMPARE(console.lines().first(),
            "❌ getSlokamsFromLocal failed: " + ApiClient::noHostMessage("/books/data/books/Gita/slokas.json"));
        QVERIFY(console.lines().last().startsWith(QStringLiteral("🪵 Stack trace:\n")));

        // The local analysis writes nothing, on success or failure.
        console.clear();
        QVERIFY(run(*api, "analysis", { "Gita", "", "", "1", "1" }).ok);
        QVERIFY(!run(*api, "analysis", { "Nothing", "", "", "1", "1" }).ok);
        QCOMPARE(console.lines(), QStringList());
    }

    void localAnalysisFilters()
    {
        auto api = client(httpSettings());
        const Outcome outcome = run(*api, "analysis", { "Gita", "null", "null", "1", "1" });
        QVERIFY(outcome.text.contains(QStringLiteral("धर्मक्षेत्रे")) && outcome.text.contains(QStringLiteral("कुरुक्षेत्रे")));
        QVERIFY(!outcome.text.contains(QStringLiteral("दृष्ट्वा")));
        QCOMPARE(run(*api, "analysis", { "Gita", "", "", "9", "1" }).text, QStringLiteral("[]"));
    }

    // A folder origin reads files below it; a missing file answers exactly like status 404.
    void folderOrigin()
    {
        ContentSettings settings;
        settings.siteOrigin = siteFolder;
        auto api = client(settings);
        ConsoleCapture console;
        QCOMPARE(run(*api, "verses", { "रामायण", "बाल काण्ड", "सर्ग 1", "1" }).text, QStringLiteral("1"));
        QCOMPARE(_shown.last(),
            QUrl::fromLocalFile(QDir::cleanPath(siteFolder)).toString()
                + QStringLiteral("/books/data/books/रामायण/बाल काण्ड/सर्ग 1/slokas.json"));
        QVERIFY(run(*api, "books").text.contains(QStringLiteral("रामायण")));

        console.clear();
        QCOMPARE(run(*api, "verses", { "Nothing", "", "", "1" }).text, QStringLiteral("Exception: HTTP error 404"));
        QCOMPARE(console.lines().value(0), QStringLiteral("📡 HTTP Status: 404"));
        QCOMPARE(run(*api, "analysis", { "Nothing", "", "", "1", "1" }).text,
            QStringLiteral("Exception: Failed to load analysis.json (status 404)"));
        QCOMPARE(run(*api, "verses", { "", "", "", "1" }).text, QStringLiteral("Exception: HTTP error 404"));

        settings.siteOrigin = QUrl::fromLocalFile(siteFolder).toString(); // a file: URL names a folder too
        auto byUrl = client(settings);
        QCOMPARE(run(*byUrl, "verses", { "Gita", "null", "null", "2" }).text, QStringLiteral("1"));
        QCOMPARE(_server->requestCount(), 0);
    }

    // Level texts that would climb out of their folder are refused, whatever the origin.
    void levelsCannotLeaveTheirFolder_data()
    {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<bool>("folderOnly"); // refused for a folder, a plain segment over http
        QTest::newRow("..") << QStringList { "..", "", "" } << false;
        QTest::newRow(". in part") << QStringList { "Gita", ".", "" } << false;
        QTest::newRow(".. in section") << QStringList { "Gita", "x", ".." } << false;
        QTest::newRow("slash") << QStringList { "../../..", "", "" } << true;
        QTest::newRow("backslash") << QStringList { "a\\..", "", "" } << true;
    }

    void levelsCannotLeaveTheirFolder()
    {
        QFETCH(QStringList, levels);
        QFETCH(bool, folderOnly);

        // A slokas.json one level above the book folders, where ".." would find it.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("site/books/data/books/Gita/x"));
        for (const QString& file : { "site/books/data/slokas.json", "site/books/data/books/slokas.json",
                 "slokas.json", "site/books/data/books/Gita/slokas.json" }) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"([{"chaptno":"1","slokano":"secret"}])");
        }
        ContentSettings settings;
        settings.siteOrigin = dir.filePath("site");
        auto api = client(settings);
        const Outcome outcome = run(*api, "verses", levels + QStringList { "1" });
        QVERIFY2(!outcome.ok, qPrintable(outcome.text));
        QVERIFY2(outcome.text.startsWith(QLatin1String("Exception: Refused file://"))
                && outcome.text.endsWith(QLatin1String(": it leads outside the site folder")),
            qPrintable(outcome.text));
        QCOMPARE(_shown.size(), 1);

        auto overHttp = client(httpSettings());
        const Outcome http = run(*overHttp, "verses", levels + QStringList { "1" });
        QVERIFY(!http.ok);
        if (folderOnly) {
            QCOMPARE(_server->requestCount(), 1); // one escaped segment: nothing there
            QCOMPARE(http.text, QStringLiteral("Exception: HTTP error 404"));
        } else {
            QCOMPARE(_server->requestCount(), 0);
            QVERIFY2(http.text.startsWith(QLatin1String("Exception: Refused http://"))
                    && http.text.endsWith(QLatin1String(": it leads outside the site")),
                qPrintable(http.text)); // a site over http is no folder
        }
    }

    // A folder site is a boundary on real paths, and only regular files are read from it. The
    // links, the FIFO and the folder are made here, at run time.
    void folderSiteBoundary_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("expected"); // %1: the address; a verse list when it loads

        QTest::newRow("plain book") << "Gita" << "1";
        QTest::newRow("link to a book inside") << "Alias" << "1";
        QTest::newRow("book folder linked outside") << "Out" << "Exception: Refused %1: it leads outside the site folder";
        QTest::newRow("slokas.json linked outside") << "OutFile" << "Exception: Refused %1: it leads outside the site folder";
        QTest::newRow("slokas.json linked to /dev/zero")
            << "Zero" << "Exception: Refused %1: it leads outside the site folder";
        QTest::newRow("slokas.json a FIFO") << "Fifo" << "Exception: Refused %1: it is not a regular file";
        QTest::newRow("slokas.json a folder") << "Folder" << "Exception: Refused %1: it is not a regular file";
        QTest::newRow("link to a FIFO inside") << "FifoLink" << "Exception: Refused %1: it is not a regular file";
        QTest::newRow("slokas.json over the cap")
            << "Large" << "Exception: The answer from %1 is larger than the 1 KiB limit";
        QTest::newRow("dangling link: no file") << "Dangling" << "Exception: HTTP error 404";
    }

    void folderSiteBoundary()
    {
        QFETCH(QString, book);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        const QString books = dir.filePath("site/books/data/books");
        const QByteArray verse = R"([{"chaptno":"1","slokano":"1","spart":"x"}])";
        auto write = [](const QString& path, const QByteArray& bytes) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(books + "/Gita/slokas.json", verse);
        write(dir.filePath("outside/slokas.json"), R"([{"chaptno":"1","slokano":"secret"}])");
        write(books + "/Large/slokas.json", "[" + QByteArray(2000, ' ') + "]");
        QVERIFY(QFile::link(books + "/Gita", books + "/Alias"));
        QVERIFY(QFile::link(dir.filePath("outside"), books + "/Out"));
        QVERIFY(QDir().mkpath(books + "/OutFile") && QDir().mkpath(books + "/Zero") && QDir().mkpath(books + "/Fifo"));
        QVERIFY(QDir().mkpath(books + "/Folder/slokas.json") && QDir().mkpath(books + "/FifoLink"));
        QVERIFY(QDir().mkpath(books + "/Dangling"));
        QVERIFY(QFile::link(dir.filePath("outside/slokas.json"), books + "/OutFile/slokas.json"));
        QVERIFY(QFile::link("/dev/zero", books + "/Zero/slokas.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(books + "/Fifo/slokas.json").constData(), 0600), 0);
        QVERIFY(QFile::link(books + "/Fifo/slokas.json", books + "/FifoLink/slokas.json"));
        QVERIFY(QFile::link(books + "/nothing.json", books + "/Dangling/slokas.json"));

        ContentSettings settings;
        settings.siteOrigin = dir.filePath("site");
        settings.maxBodyBytes = 1024;
        auto api = client(settings);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = run(*api, "verses", { book, "", "", "1" });
        QCOMPARE(outcome.text, QString(expected).replace("%1", _shown.value(0)));
        QVERIFY(clock.elapsed() < 2000); // never waits on a FIFO or reads a device
    }

    void remotePathWithDotSegmentIsRefused()
    {
        auto api = client(httpSettings());
        for (const QString& path : { "books/../x", "analysis/%2e%2E/1", "books/./1" }) {
            const Outcome outcome = run(*api, "list", { path });
            QCOMPARE(outcome.text,
                QStringLiteral("Exception: Refused %1/api/%2: it leads outside the content API").arg(_server->baseUrl(), path));
        }
        QCOMPARE(_server->requestCount(), 0);
    }

    void unconfiguredServices()
    {
        ContentSettings settings;
        settings.siteOrigin = siteFolder;
        auto api = client(settings);
        QCOMPARE(run(*api, "list", { "books" }).text,
            QStringLiteral("Exception: No remote content API is configured"));
        QCOMPARE(run(*api, "map", { "books/x/1" }).text,
            QStringLiteral("Exception: No remote content API is configured"));
        QCOMPARE(run(*api, "dictionary", { "x" }).text,
            QStringLiteral("Exception: No dictionary service is configured"));
        QCOMPARE(_shown, QStringList()); // there is no address to show
    }

    void httpOriginWithTrailingSlash()
    {
        ContentSettings settings = httpSettings();
        settings.siteOrigin += QStringLiteral("/");
        auto api = client(settings);
        QVERIFY(run(*api, "books").ok);
        QCOMPARE(_server->requests().first().target, QByteArray("/books/data/books/books.json"));
    }

    // Several requests in flight at once each finish on their own, in whatever order they end.
    void concurrentRequests()
    {
        _server->setRoute("/api/slow", LoopbackServer::Reply { .status = 200, .body = "[\"slow\"]", .delayMs = 300 });
        _server->setRoute("/api/fast", 200, "[\"fast\"]");
        auto api = client(httpSettings());
        QStringList finished;
        auto track = [&finished](QCoro::Task<QList<JsonValue>> task) -> QCoro::Task<> {
            finished << summary(co_await std::move(task));
        };
        auto slow = track(api->getJsonList("slow"));
        auto fast = track(api->getJsonList("fast"));
        QCoro::waitFor(std::move(slow));
        QCoro::waitFor(std::move(fast));
        QCOMPARE(finished, (QStringList { R"(["fast"])", R"(["slow"])" }));
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
