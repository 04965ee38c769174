// The dictionary lookup flow both dictionary views run, against the loopback dictionary service.
#include "loopback_server.h"

#include "content/api_client.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/dictionary_lookup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

const QByteArray threeEntries = R"([
    {"Word": "gam", "DICT": "Monier-Williams", "Meaning": "to go;  to move | Lit. going; walking -- (2) a way"},
    {"Word": "&amp;gam&#x101;", "DICT": "Apte", "Meaning": "a &lt;path&gt;&#59; road"},
    {"Word": "gamana", "DICT": "Monier-Williams", "Meaning": ""}
])";

} // namespace

class TestDictionaryLookup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void successCopiesEntries();
    void failureAfterSuccessShowsError();
    void overlappingViewsEachShowTheirOwnWord_data();
    void overlappingViewsEachShowTheirOwnWord();
    void lateResultAfterCloseIsDropped();
    void destroyedMidLookupDoesNotCrash();

private:
    void _useService(int status, const QByteArray& body, int delayMs = 0);
    AnalysisProvider* _provider() { return ServiceRegistry::instance().analysisProvider(); }

    std::unique_ptr<LoopbackServer> _server;
};

void TestDictionaryLookup::init()
{
    CookieStore::instance().useStorageForTests(QString()); // never the user's stored preferences
    _server = std::make_unique<LoopbackServer>();
    ContentSettings settings;
    settings.dictionaryBase = _server->baseUrl();
    settings.requestTimeoutMs = 5000;
    ServiceRegistry::resetForTests(settings);
}

void TestDictionaryLookup::cleanup()
{
    ServiceRegistry::resetForTests(ContentSettings());
    _server.reset();
}

void TestDictionaryLookup::_useService(int status, const QByteArray& body, int delayMs)
{
    _server->setRoute(ApiClient::dictionaryPath, LoopbackServer::Reply { .status = status, .body = body, .delayMs = delayMs });
}

void TestDictionaryLookup::successCopiesEntries()
{
    _useService(200, threeEntries);
    DictionaryLookup lookup;
    lookup.setWord(QStringLiteral("गम् &x"));
    QVERIFY(!lookup.isLoading());
    QVERIFY(lookup.errorMessage().isNull());
    QVERIFY(!lookup.hasEntries());
    QVERIFY(lookup.entries().isEmpty());

    QSignalSpy changed(&lookup, &DictionaryLookup::changed);
    lookup.start();
    QVERIFY(lookup.isLoading());
    QTRY_VERIFY(!lookup.isLoading());
    QCOMPARE(changed.count(), 3); // spinner on, result copied, spinner off
    lookup.start(); // runs once only
    QVERIFY(!lookup.isLoading());

    QCOMPARE(_server->requests().size(), 1);
    QCOMPARE(_server->requests().first().query(), QByteArray("word=%E0%A4%97%E0%A4%AE%E0%A5%8D%20%26x"));
    QVERIFY(lookup.errorMessage().isNull());
    QVERIFY(lookup.hasEntries());

    const QVariantList entries = lookup.entries();
    QCOMPARE(entries.size(), 3);
    QStringList dicts;
    for (const QVariant& entry : entries)
        dicts << entry.toMap().value(QStringLiteral("dict")).toString();
    QCOMPARE(dicts, QStringList({ "Monier-Williams", "Apte", "Monier-Williams" }));

    const QVariantMap first = entries.at(0).toMap();
    QCOMPARE(first.value("formattedMeaning").toString(),
        QString::fromUtf8("🔹 to go\n•  to move \n• \n  📖 Lit. going\n• \n walking\n\n🔹 (2) a way"));
    const QVariantMap second = entries.at(1).toMap();
    QCOMPARE(second.value("word").toString(), QStringLiteral("&amp;gam&#x101;"));
    QCOMPARE(second.value("decodedWord").toString(), QString::fromUtf8("&gamā"));
    QCOMPARE(second.value("meaning").toString(), QStringLiteral("a &lt;path&gt;&#59; road"));
    QCOMPARE(second.value("formattedMeaning").toString(), QString::fromUtf8("🔹 a <path>\n•  road"));
    QCOMPARE(second.value("copyText").toString(), QStringLiteral("Dictionary: Apte\nMeaning: a <path>; road"));

    // Copy puts the chosen entry's text on the clipboard, not the first one's.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    QVERIFY(lookup.copyEntry(1));
    QCOMPARE(clipboard->text(), QStringLiteral("Dictionary: Apte\nMeaning: a <path>; road"));
    QVERIFY(!lookup.copyEntry(3));
    QVERIFY(!lookup.copyEntry(-1));
    QCOMPARE(clipboard->text(), QStringLiteral("Dictionary: Apte\nMeaning: a <path>; road"));
}

void TestDictionaryLookup::failureAfterSuccessShowsError()
{
    _useService(200, threeEntries);
    DictionaryLookup earlier;
    earlier.setWord(QStringLiteral("gam"));
    earlier.start();
    QTRY_VERIFY(!earlier.isLoading());
    QVERIFY(earlier.hasEntries());

    _useService(500, "oops");
    DictionaryLookup later;
    later.setWord(QStringLiteral("yam"));
    later.start();
    QTRY_VERIFY(!later.isLoading());
    QCOMPARE(later.errorMessage(), QStringLiteral("Exception: Failed to load dictionary data: 500"));
    // The holder still has the earlier word's entries; the view shows only its own lookup's error.
    QCOMPARE(_provider()->dictionaryEntries()->size(), 3);
    QVERIFY(!later.hasEntries());
    // The earlier view keeps what it copied.
    QVERIFY(earlier.errorMessage().isNull());

    // A broken answer is a failure too, with the platform's text.
    _useService(200, "[{\"Word\": 1}]");
    DictionaryLookup typed;
    typed.setWord(QStringLiteral("x"));
    typed.start();
    QTRY_VERIFY(!typed.isLoading());
    QVERIFY(!typed.errorMessage().isEmpty());
}

void TestDictionaryLookup::overlappingViewsEachShowTheirOwnWord_data()
{
    QTest::addColumn<int>("firstDelayMs");
    QTest::addColumn<int>("secondDelayMs");
    QTest::addColumn<bool>("secondFails");
    QTest::newRow("first view's answer arrives last") << 400 << 0 << false;
    QTest::newRow("second view's answer arrives last") << 0 << 400 << false;
    QTest::newRow("second fails, first arrives last") << 400 << 0 << true;
}

void TestDictionaryLookup::overlappingViewsEachShowTheirOwnWord()
{
    QFETCH(int, firstDelayMs);
    QFETCH(int, secondDelayMs);
    QFETCH(bool, secondFails);
    const QByteArray gam = R"([{"Word": "gam", "DICT": "Apte", "Meaning": "to go"}])";
    const QByteArray bhu = R"([{"Word": "bhU", "DICT": "Apte", "Meaning": "to be"},
                               {"Word": "bhU", "DICT": "MW", "Meaning": "earth"}])";

    // Routes are chosen when a request arrives, so each view's request gets its own answer.
    _useService(200, gam, firstDelayMs);
    DictionaryLookup first;
    first.setWord("gam");
    first.start();
    QTRY_COMPARE(_server->requestCount(), 1);
    _useService(secondFails ? 500 : 200, bhu, secondDelayMs);
    DictionaryLookup second;
    second.setWord("bhU");
    second.start();
    QTRY_COMPARE(_server->requestCount(), 2);
    QTRY_VERIFY(!first.isLoading() && !second.isLoading());

    const auto words = [](const DictionaryLookup& lookup) {
        QStringList list;
        for (const QVariant& entry : lookup.entries())
            list << entry.toMap().value("word").toString();
        return list;
    };
    QCOMPARE(words(first), QStringList({ "gam" }));
    QVERIFY(first.errorMessage().isNull());
    if (secondFails) {
        QCOMPARE(second.errorMessage(), QStringLiteral("Exception: Failed to load dictionary data: 500"));
        QVERIFY(words(second).isEmpty());
    } else {
        QCOMPARE(words(second), QStringList({ "bhU", "bhU" }));
        QVERIFY(second.errorMessage().isNull());
    }
}

void TestDictionaryLookup::lateResultAfterCloseIsDropped()
{
    _useService(200, threeEntries, 300);
    DictionaryLookup lookup;
    lookup.setWord(QStringLiteral("gam"));
    lookup.start();
    QVERIFY(lookup.isLoading());
    QSignalSpy changed(&lookup, &DictionaryLookup::changed);
    lookup.close();

    AnalysisProvider* provider = _provider();
    QTRY_VERIFY(provider->dictionaryEntries().has_value()); // the answer has arrived
    QCoreApplication::processEvents(); // let the lookup's continuation run
    QCOMPARE(provider->dictionaryEntries()->size(), 3);
    QCOMPARE(changed.count(), 0);
    QVERIFY(lookup.entries().isEmpty());
    QVERIFY(lookup.errorMessage().isNull());
    lookup.start(); // closed: nothing starts
    QCOMPARE(_server->requests().size(), 1);
}

void TestDictionaryLookup::destroyedMidLookupDoesNotCrash()
{
    _useService(200, threeEntries, 200);
    auto* lookup = new DictionaryLookup;
    lookup->setWord(QStringLiteral("gam"));
    lookup->start();
    delete lookup;

    AnalysisProvider* provider = _provider();
    QTRY_VERIFY(provider->dictionaryEntries().has_value());
    QCoreApplication::processEvents();

    // A view opened afterwards runs its own lookup.
    DictionaryLookup next;
    next.setWord(QStringLiteral("gam"));
    next.start();
    QTRY_VERIFY(!next.isLoading());
    QCOMPARE(next.entries().size(), 3);
    QCOMPARE(_server->requests().size(), 2);
}

QTEST_MAIN(TestDictionaryLookup)
#include "tst_dictionary_lookup.moc"
