// The content holders over a real repository and client, with the loopback server as the site:
// what each announcement shows, what a failure keeps, and overlapping loads.
#include "loopback_server.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/book_provider.h"
#include "state/cookie_store.h"
#include "state/shloka_provider.h"
#include <QCoroTask>
#include <QTest>
#include <memory>

namespace {

// The site layout the providers request: books.json, and under each book its slokas.json and
// analysis.json.
const QString kBase = QStringLiteral("/books/data/books");
// Two books, of which only the first has a part with chapters 1 and 2.
const QByteArray kBooks = R"([{"book":"Gita","part1":[{"part":"","part2":[{"part":"","chapters":["1","2"]}]}]},
    {"book":"Ramayana","part1":[]}])";
// Two verses in chapter 1 and one in chapter 2, so loading chapter 1 must leave out z; the spart
// a#b splits into two lines.
const QByteArray kSlokas = R"([{"chaptno":"1","slokano":"1","spart":"a#b"},{"chaptno":"1","slokano":"2","spart":"c"},
    {"chaptno":"2","slokano":"1","spart":"z"}])";
// Two analysis rows belong to verse 1 of chapter 1, so loading that verse yields anvaya numbers 1
// and 2.
const QByteArray kAnalysis = R"([{"chaptno":"1","slokano":"1","anvaya_no":"1","bgcolor":"#ff0000"},
    {"chaptno":"1","slokano":"1","anvaya_no":"2","bgcolor":"#00ff00"},{"chaptno":"1","slokano":"2","anvaya_no":"1"}])";
const QByteArray kDictionary = R"([{"Word":"gam","DICT":"MW","Meaning":"to go"}])";
const QString kDictionaryPath = QStringLiteral("/cgi-bin/dkr/MT/dict_help_json.cgi");

// "loading|idle  error|-  <data>" for each announcement.
QString snapshot(bool loading, const QString& error, const QString& data)
{
    // A null error prints as -, one starting with Exception: prints as error, and any other error
    // prints verbatim; for example, loading with a null error and no books gives "loading - none".
    return QStringLiteral("%1 %2 %3")
        .arg(loading ? "loading" : "idle", error.isNull() ? "-" : (error.startsWith("Exception: ") ? "error" : error),
            data);
}

QString booksOf(BookProvider* p)
{
    // none marks an absent list, as opposed to an empty one, which prints nothing.
    if (!p->books())
        return "none";
    QStringList names;
    for (const Book& b : *p->books())
        names << b.book;
    return names.join(',');
}

QString versesOf(ShlokaProvider* p)
{
    if (!p->shlokas())
        return "none";
    QStringList verses;
    for (const Shloka& s : p->shlokas()->values())
        verses << s.slokano + ":" + s.sparts.join('/');
    return verses.join(',');
}

QString analysisOf(AnalysisProvider* p)
{
    if (!p->analysis())
        return "none";
    QStringList words;
    for (const JsonValue& w : *p->analysis())
        words << w.value("anvaya_no").textForm();
    return words.join(',');
}

QString entriesOf(AnalysisProvider* p)
{
    if (!p->dictionaryEntries())
        return "none";
    QStringList entries;
    for (const DictionaryEntry& e : *p->dictionaryEntries())
        entries << e.dict + ":" + e.word;
    return entries.join(',');
}

} // namespace

// Each slot starts from init's fresh server and registry, records every changed announcement of
// one provider into _seen as a snapshot string, and compares the whole sequence.
class TestProviders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newHoldersAreEmpty();
    void bookLoadsFailSucceedFail();
    void verseLoadFailureKeepsPreviousVerses();
    void analysisFailureKeepsNoText();
    void dictionaryLookups();
    void overlappingLoadsNewestWins_data();
    void overlappingLoadsNewestWins();
    void holderDroppedDuringLoad();

private:
    // Connects the holder's changed signal so that each emission appends describe()'s result;
    // describe runs at emission time, so it sees the state as announced.
    template <typename Holder> void record(Holder* holder, std::function<QString()> describe);
    // Waits for at least count snapshots or the timeout, then requires exactly count, logging what
    // arrived otherwise.
    bool waitForAnnouncements(int count, int timeoutMs = 5000);

    // Recreated in init so each slot gets fresh routes and a fresh request count.
    std::unique_ptr<LoopbackServer> _server;
    QStringList _seen;
};

void TestProviders::init()
{
    CookieStore::instance().useStorageForTests(QString());
    _server = std::make_unique<LoopbackServer>();
    _server->setRoute(kBase + "/books.json", 200, kBooks);
    _server->setRoute(kBase + "/Gita/slokas.json", 200, kSlokas);
    _server->setRoute(kBase + "/Gita/analysis.json", 200, kAnalysis);
    _server->setRoute(kDictionaryPath, 200, kDictionary);
    // Both the site and the dictionary point at the loopback server, with a 5 second request
    // timeout.
    ContentSettings settings;
    settings.siteOrigin = _server->baseUrl();
    settings.dictionaryBase = _server->baseUrl();
    settings.requestTimeoutMs = 5000;
    // Rebuilds the registry with these settings, so each slot gets new providers.
    ServiceRegistry::resetForTests(settings);
    _seen.clear();
}

void TestProviders::cleanup()
{
    // The registry is reset before the server goes, so its providers are dropped first.
    ServiceRegistry::resetForTests(ContentSettings {});
    _server.reset();
}

template <typename Holder> void TestProviders::record(Holder* holder, std::function<QString()> describe)
{
    connect(holder, &Holder::changed, this, [this, describe] { _seen << describe(); });
}

bool TestProviders::waitForAnnouncements(int count, int timeoutMs)
{
    // qWaitFor returns as soon as enough snapshots have arrived, and otherwise waits out the
    // timeout.
    QTest::qWaitFor([&] { return _seen.size() >= count; }, timeoutMs);
    if (_seen.size() != count)
        qWarning().noquote() << "announcements:" << _seen.join(" | ");
    return _seen.size() == count;
}

void TestProviders::newHoldersAreEmpty()
{
    auto& registry = ServiceRegistry::instance();
    BookProvider* books = registry.bookProvider();
    ShlokaProvider* verses = registry.shlokaProvider();
    AnalysisProvider* analysis = registry.analysisProvider();
    QVERIFY(!books->isLoading() && books->errorMessage().isNull() && !books->books() && !books->hasBooks());
    QVERIFY(books->booksList().isEmpty());
    QVERIFY(!verses->isLoading() && verses->errorMessage().isNull() && !verses->shlokas());
    QVERIFY(verses->spartsOf("1").isEmpty());
    QVERIFY(!analysis->isLoading() && !analysis->analysis() && analysis->analysisList().isEmpty());
    QVERIFY(!analysis->dictionaryEntries() && analysis->dictionaryError().isNull());
}

void TestProviders::bookLoadsFailSucceedFail()
{
    BookProvider* p = ServiceRegistry::instance().bookProvider();
    record(p, [p] { return snapshot(p->isLoading(), p->errorMessage(), booksOf(p)); });

    // The 500 reply makes the first load fail. Each load announces at its start and at its end,
    // hence the counts 2, 4 and 6.
    _server->setRoute(kBase + "/books.json", 500, "oops");
    p->loadBooks();
    QVERIFY(waitForAnnouncements(2));
    _server->setRoute(kBase + "/books.json", 200, kBooks);
    p->loadBooks();
    QVERIFY(waitForAnnouncements(4));
    _server->setRoute(kBase + "/books.json", 404, "");
    p->loadBooks();
    QVERIFY(waitForAnnouncements(6));

    QCOMPARE(_seen,
        (QStringList {
            "loading - none", "idle error none", // failure: no books
            "loading - none", "idle - Gita,Ramayana", // the error is cleared when the load starts
            "loading - Gita,Ramayana", "idle error Gita,Ramayana", // failure keeps the previous list
        }));

    // The form QML reads.
    const QVariantMap gita = p->booksList().first().toMap();
    QCOMPARE(gita.value("book").toString(), QString("Gita"));
    const QVariantMap group = gita.value("part1").toList().first().toMap().value("part2").toList().first().toMap();
    QCOMPARE(group.value("chapters").toStringList(), (QStringList { "1", "2" }));
}

void TestProviders::verseLoadFailureKeepsPreviousVerses()
{
    ShlokaProvider* p = ServiceRegistry::instance().shlokaProvider();
    record(p, [p] { return snapshot(p->isLoading(), p->errorMessage(), versesOf(p)); });

    p->loadShlokas("Gita", "null", "null", "1");
    QVERIFY(waitForAnnouncements(2));
    // Missing has no route on the server, so this load fails.
    p->loadShlokas("Missing", "null", "null", "1");
    QVERIFY(waitForAnnouncements(4));

    QCOMPARE(
        _seen, (QStringList { "loading - none", "idle - 1:a/b,2:c", "loading - 1:a/b,2:c", "idle error 1:a/b,2:c" }));
    // spartsOf returns the lines split at #, and an empty list for a verse that is not held.
    QCOMPARE(p->spartsOf("1"), (QStringList { "a", "b" }));
    QVERIFY(p->spartsOf("9").isEmpty());
    QCOMPARE(p->shlokasList().at(1).toMap().value("slokano").toString(), QString("2"));
    // The neighbours the keys move to: within the chapter only, from a verse it holds.
    QCOMPARE(p->slokanoAfter("1", 1), QString("2"));
    QCOMPARE(p->slokanoAfter("2", -1), QString("1"));
    // Past the last verse of a chapter, before its first, or from a verse not held, the answer is
    // a null string.
    QCOMPARE(p->slokanoAfter("2", 1), QString());
    QCOMPARE(p->slokanoAfter("1", -1), QString());
    QCOMPARE(p->slokanoAfter("9", 1), QString());
}

void TestProviders::analysisFailureKeepsNoText()
{
    AnalysisProvider* p = ServiceRegistry::instance().analysisProvider();
    // This snapshot reads dictionaryError, not errorMessage, so the failed load below still shows
    // -.
    record(p, [p] { return snapshot(p->isLoading(), p->dictionaryError(), analysisOf(p)); });

    p->loadAnalysis("Gita", "null", "null", "1", "1");
    QVERIFY(waitForAnnouncements(2));
    p->loadAnalysis("Missing", "null", "null", "1", "1");
    QVERIFY(waitForAnnouncements(4));

    // The failed load leaves the previous analysis rows in place.
    QCOMPARE(_seen, (QStringList { "loading - none", "idle - 1,2", "loading - 1,2", "idle - 1,2" }));
    QCOMPARE(p->analysisList().first().toMap().value("bgcolor").toString(), QString("#ff0000"));
}

void TestProviders::dictionaryLookups()
{
    AnalysisProvider* p = ServiceRegistry::instance().analysisProvider();
    record(p, [p] { return snapshot(p->isLoading(), p->dictionaryError(), entriesOf(p)); });

    // QCoro::waitFor runs each lookup to completion; every lookup announces once at its start and
    // once at its end.
    QCoro::waitFor(p->loadDictionaryEntries("gam"));
    _server->setRoute(kDictionaryPath, 500, "");
    QCoro::waitFor(p->loadDictionaryEntries("bhU"));
    _server->setRoute(kDictionaryPath, 200, R"([{"Word":"as","DICT":"AP","Meaning":"to be"}])");
    QCoro::waitFor(p->loadDictionaryEntries("as"));

    QCOMPARE(_seen,
        (QStringList {
            "idle - none", "idle - MW:gam", // a lookup never touches the analysis loading flag
            "idle - MW:gam", "idle error MW:gam", // failure keeps the previous word's entries
            "idle - MW:gam", "idle - AP:as", // the error is cleared when the next lookup starts
        }));
}

void TestProviders::overlappingLoadsNewestWins_data()
{
    QTest::addColumn<bool>("slowFirst");
    QTest::newRow("older load is slower") << true;
    QTest::newRow("newer load is slower") << false;
}

void TestProviders::overlappingLoadsNewestWins()
{
    QFETCH(bool, slowFirst);
    // The Slow route answers after 800 ms; with slowFirst the older load is the slow one,
    // otherwise the newer one is.
    _server->setRoute(kBase + "/Slow/slokas.json",
        LoopbackServer::Reply {
            .status = 200, .body = R"([{"chaptno":"1","slokano":"S","spart":"slow"}])", .delayMs = 800 });
    _server->setRoute(kBase + "/Fast/slokas.json", 200, R"([{"chaptno":"1","slokano":"F","spart":"fast"}])");
    ShlokaProvider* p = ServiceRegistry::instance().shlokaProvider();
    record(p, [p] { return snapshot(p->isLoading(), p->errorMessage(), versesOf(p)); });

    const QString first = slowFirst ? "Slow" : "Fast";
    const QString second = slowFirst ? "Fast" : "Slow";
    p->loadShlokas(first, "null", "null", "1");
    p->loadShlokas(second, "null", "null", "1");
    // Two loading announcements and one result are expected; the older load's answer must never
    // announce.
    QVERIFY(waitForAnnouncements(3));
    QTest::qWait(1200); // both answers are in by now; the older one must have changed nothing

    const QString newest = slowFirst ? "F:fast" : "S:slow";
    QCOMPARE(_seen, (QStringList { "loading - none", "loading - none", "idle - " + newest }));
    // Both requests reach the server, so the older load is still sent, and only its answer goes
    // unused.
    QCOMPARE(_server->requestCount(), 2);
}

void TestProviders::holderDroppedDuringLoad()
{
    // The 300 ms delay keeps the books load in flight while the registry is reset.
    _server->setRoute(kBase + "/books.json", LoopbackServer::Reply { .status = 200, .body = kBooks, .delayMs = 300 });
    ServiceRegistry::instance().bookProvider()->loadBooks();
    ServiceRegistry::instance().analysisProvider()->loadAnalysis("Gita", "null", "null", "1", "1");
    // The books, and the analysis (the chapter's own document, missing here, then the book's).
    QTRY_VERIFY(_server->requestCount() >= 2);
    ServiceRegistry::resetForTests(ContentSettings {}); // holders, repository and client go
    QTest::qWait(600); // the answers arrive for nobody; nothing may touch the dropped holders

    BookProvider* fresh = ServiceRegistry::instance().bookProvider();
    // The provider from the rebuilt registry starts idle and empty, untouched by the old load's
    // answer.
    QVERIFY(!fresh->isLoading() && !fresh->books());
}

QTEST_GUILESS_MAIN(TestProviders)
#include "tst_providers.moc"
