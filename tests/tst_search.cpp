// Search across the library: the index built by tools/build_search_index.py over a tiny fixture
// library (tests/data/search_library), and the reader's queries against it.

#include "content/api_client.h"
#include "content/content_error.h"
#include "loopback_server.h"
#include "search/library_index.h"
#include "search/library_search.h"
#include "search/search_query.h"
#include "wait_for_result.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fixtureLibrary() { return QStringLiteral(QUILLORAS_TEST_DATA "/search_library"); }

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun buildIndex(const QString& library, const QString& output)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("python3")),
        { QStringLiteral(QUILLORAS_SOURCE_DIR "/tools/build_search_index.py"), library, QStringLiteral("-o"), output });
    process.waitForFinished(60000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError()) };
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "book/slokano/word" of every hit, in order.
QStringList summary(const QList<SearchHit>& hits)
{
    QStringList lines;
    for (const SearchHit& hit : hits)
        lines << hit.book + u'/' + hit.slokano + u'/' + hit.word;
    return lines;
}

// A folder site: books/data/books below `root`, with the fixture library's books.json.
QString makeFolderSite(const QString& root)
{
    const QString books = root + QStringLiteral("/books/data/books");
    QDir().mkpath(books);
    QFile::copy(fixtureLibrary() + QStringLiteral("/books.json"), books + QStringLiteral("/books.json"));
    return books;
}

QStringList words(SearchResultModel* results)
{
    QStringList found;
    for (int row = 0; row < results->rowCount(); ++row)
        found << results->data(results->index(row), SearchResultModel::WordRole).toString();
    return found;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _indexPath;
    std::unique_ptr<LibraryIndex> _index;

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _indexPath = _dir.filePath(QStringLiteral("search.sqlite"));
        const ToolRun run = buildIndex(fixtureLibrary(), _indexPath);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        _index = std::make_unique<LibraryIndex>(_indexPath);
    }

    void theSameLibraryGivesTheSameFile()
    {
        const QString again = _dir.filePath(QStringLiteral("again.sqlite"));
        QCOMPARE(buildIndex(fixtureLibrary(), again).exitCode, 0);
        QCOMPARE(readFile(again), readFile(_indexPath));
        // No temporary file is left beside the output.
        QCOMPARE(QDir(_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void aLibraryWithoutBooksLeavesTheOldIndex()
    {
        QTemporaryDir empty;
        const QString output = _dir.filePath(QStringLiteral("kept.sqlite"));
        QVERIFY(QFile::copy(_indexPath, output));
        const ToolRun run = buildIndex(empty.path(), output);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("books.json cannot be read")), qPrintable(run.errors));
        QCOMPARE(readFile(output), readFile(_indexPath));
        QCOMPARE(QDir(_dir.path()).entryList({ QStringLiteral(".kept*") }, QDir::Files | QDir::Hidden).size(), 0);
    }

    void findsWordsOnAnyKeyboard_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList field { QStringLiteral("Gita/1/धर्मक्षेत्रे") };
        QTest::newRow("devanagari") << QStringLiteral("धर्मक्षेत्रे") << field;
        QTest::newRow("iast") << QStringLiteral("dharmakṣetre") << field;
        QTest::newRow("harvard-kyoto") << QStringLiteral("dharmakSetre") << field;
        QTest::newRow("plain ascii") << QStringLiteral("dharmaksetre") << field;
        QTest::newRow("iast decomposed, upper case") << QStringLiteral("DHARMAKS\u0323ETRE") << field;
        QTest::newRow("with zwj") << QStringLiteral("धर्म\u200Dक्षेत्रे") << field;
        QTest::newRow("prefix while typing") << QStringLiteral("dharmak") << field;
        QTest::newRow("english meaning") << QStringLiteral("Field") << field;
        QTest::newRow("two words, both needed")
            << QStringLiteral("in kuru") << QStringList { QStringLiteral("Gita/1/कुरुक्षेत्रे") };
        // Words that differ only by a vowel sign or a virama are different words.
        QTest::newRow("vowel sign") << QStringLiteral("रामः")
                                    << QStringList { QStringLiteral("Gita/1/रामः"), QStringLiteral("Epic/1/रामः") };
        QTest::newRow("without the vowel sign")
            << QStringLiteral("रमः") << QStringList { QStringLiteral("Gita/1/रमः") };
        QTest::newRow("virama") << QStringLiteral("तत्") << QStringList { QStringLiteral("Gita/1/तत्") };
        QTest::newRow("latin folding of a virama")
            << QStringLiteral("tat") << QStringList { QStringLiteral("Gita/1/तत्"), QStringLiteral("Gita/1/तत") };
        // A verse without an analysis is found by the words of its lines.
        QTest::newRow("line word") << QStringLiteral("vanam") << QStringList { QStringLiteral("Epic/1/वनम्") };
        QTest::newRow("no such word") << QStringLiteral("kurukshetra-x") << QStringList {};
        QTest::newRow("empty") << QString() << QStringList {};
        QTest::newRow("blank") << QStringLiteral("  \t ") << QStringList {};
    }
    void findsWordsOnAnyKeyboard()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(_index->search(query, false)), expected);
    }

    // Query syntax typed by the user is text: it never fails and never widens the search.
    void querySyntaxIsText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("quote") << QStringLiteral("\"") << none;
        QTest::newRow("quotes around an operator") << QStringLiteral("rama\" OR \"delight") << none;
        QTest::newRow("OR between words") << QStringLiteral("rama OR delight") << none;
        QTest::newRow("NOT") << QStringLiteral("tat NOT tata") << none;
        QTest::newRow("NEAR") << QStringLiteral("NEAR(rama delight)") << none;
        QTest::newRow("column filter") << QStringLiteral("meaning:rama") << none;
        QTest::newRow("star, caret, minus, braces") << QStringLiteral("*^-{}()+:") << none;
        QTest::newRow("word and star") << QStringLiteral("delight*") << QStringList { QStringLiteral("Gita/1/रमः") };
        QTest::newRow("word and minus") << QStringLiteral("-delight") << QStringList { QStringLiteral("Gita/1/रमः") };
    }
    void querySyntaxIsText()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(_index->search(query, false)), expected);
        // By stem the same text is as harmless: no failure, nothing beyond the typed words.
        QCOMPARE(summary(_index->search(query, true)), QStringList {});
    }

    void formsOfAStem_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList rama { QStringLiteral("Gita/1/रामः"), QStringLiteral("Gita/2/रामेण") };
        QTest::newRow("the stem") << QStringLiteral("राम") << rama;
        // The plain Latin folding cannot tell "ā" from "a": रम folds as राम does.
        QTest::newRow("the stem in latin") << QStringLiteral("rAma")
                                           << QStringList { QStringLiteral("Gita/1/रामः"), QStringLiteral("Gita/1/रमः"),
                                                  QStringLiteral("Gita/2/रामेण") };
        QTest::newRow("one of its forms") << QStringLiteral("रामेण") << rama;
        QTest::newRow("a stem that differs by a vowel sign")
            << QStringLiteral("रम") << QStringList { QStringLiteral("Gita/1/रमः") };
        QTest::newRow("a stem is not a prefix") << QStringLiteral("रा") << QStringList {};
        QTest::newRow("virama in the stem") << QStringLiteral("तद्") << QStringList { QStringLiteral("Gita/1/तत्") };
    }
    void formsOfAStem()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(_index->search(query, true)), expected);
    }

    void aHitNamesItsPlaceAndMarksTheWord()
    {
        const QList<SearchHit> gita = _index->search(QStringLiteral("kuruksetre"), false);
        QCOMPARE(gita.size(), 1);
        const SearchHit& hit = gita.first();
        QCOMPARE(QStringList({ hit.book, hit.part, hit.section, hit.chapter, hit.slokano }),
            QStringList({ "Gita", "null", "null", "1", "1" }));
        QCOMPARE(hit.lineNumber, 0);
        QCOMPARE(
            QStringList({ hit.lineBefore, hit.lineMatch, hit.lineAfter }), QStringList({ "धर्मक्षेत्रे ", "कुरुक्षेत्रे", "" }));
        QCOMPARE(hit.stem, QStringLiteral("कुरुक्षेत्र"));
        QCOMPARE(hit.meaning, QStringLiteral("in Kurukshetra"));

        // The word on the second line; "तत" is not marked inside "तत्".
        const QList<SearchHit> tata = _index->search(QStringLiteral("father"), false);
        QCOMPARE(tata.size(), 1);
        QCOMPARE(tata.first().lineNumber, 1);
        QCOMPARE(QStringList({ tata.first().lineBefore, tata.first().lineMatch, tata.first().lineAfter }),
            QStringList({ "रामः रमः तत् ", "तत", "" }));

        const QList<SearchHit> epic = _index->search(QStringLiteral("सीता"), false);
        QCOMPARE(epic.size(), 1);
        QCOMPARE(QStringList({ epic.first().book, epic.first().part, epic.first().section, epic.first().chapter }),
            QStringList({ "Epic", "Kanda", "Sarga 1", "1" }));
        QCOMPARE(epic.first().lineNumber, 1);
        QCOMPARE(epic.first().lineAfter, QStringLiteral(" अनुगच्छति ॥"));
    }

    void theLimitCutsInLibraryOrder()
    {
        const QList<SearchHit> hits = _index->search(QStringLiteral("ra"), false, 2);
        QCOMPARE(summary(hits), QStringList({ "Gita/1/रामः", "Gita/1/रमः" }));
    }

    // Verses keep the order in which they are first found; the words of a verse found apart are
    // gathered under it; verses past the limit are left out and said to be.
    void resultsAreOneRowPerVerse()
    {
        const auto hit = [](const char* verse, const char* word) {
            SearchHit h;
            h.book = QStringLiteral("B");
            h.part = QStringLiteral("null");
            h.section = QStringLiteral("null");
            h.chapter = QStringLiteral("1");
            h.slokano = QString::fromUtf8(verse);
            h.word = QString::fromUtf8(word);
            return h;
        };
        const QList<SearchHit> hits { hit("2", "a"), hit("1", "b"), hit("2", "c"), hit("3", "d"), hit("1", "e") };
        SearchResultModel model;
        QAbstractItemModelTester tester(&model);
        const auto rows = [&] {
            QStringList out;
            for (int row = 0; row < model.rowCount(); ++row) {
                QStringList words;
                for (const QVariant& word : model.data(model.index(row), SearchResultModel::WordsRole).toList())
                    words << word.toMap().value(QStringLiteral("word")).toString();
                out << model.data(model.index(row), SearchResultModel::SlokanoRole).toString() + u':' + words.join(u',');
            }
            return out;
        };
        QVERIFY(!model.setHits(hits));
        QCOMPARE(rows(), QStringList({ "2:a,c", "1:b,e", "3:d" }));
        QCOMPARE(model.data(model.index(0), SearchResultModel::HitCountRole).toInt(), 2);
        QVERIFY(model.setHits(hits, 2));
        QCOMPARE(rows(), QStringList({ "2:a,c", "1:b,e" }));
        QVERIFY(!model.setHits(hits, 3));
    }

    void aFileThatIsNoIndexFails()
    {
        const QString path = _dir.filePath(QStringLiteral("not-an-index.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        try {
            LibraryIndex index(path);
            QFAIL("a file that is not an index was opened");
        } catch (const ContentError& error) {
            QCOMPARE(error.text(),
                QStringLiteral("Exception: ")
                    + LibraryIndex::unreadableMessage(path, QStringLiteral("it is not a search index")));
        }
    }

    // An http(s) site's index is fetched once into the cache and asked again with its validators.
    void anHttpSiteIndexIsKeptAndRevalidated()
    {
        LoopbackServer server;
        const QString route = QStringLiteral("/books/data/books/search.sqlite");
        const QByteArray index = readFile(_indexPath);
        const LoopbackServer::Headers validators { { "ETag", "\"v1\"" },
            { "Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT" } };
        server.setRoute(route, 200, index, validators);
        QStringList shown;
        ContentSettings settings;
        settings.siteOrigin = server.baseUrl();
        ApiClient client([&shown](const QString& address) { shown << address; }, settings);
        QTemporaryDir cache;
        const QString cacheFile = LibrarySearch::cacheFileFor(cache.path(), settings.siteOrigin);

        auto first = waitForResult(client.fetchSearchIndex(cacheFile));
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(*first.value, cacheFile);
        QCOMPARE(readFile(cacheFile), index);
        QCOMPARE(shown, QStringList { server.baseUrl() + route });
        QVERIFY(!server.requests().last().hasHeader("If-None-Match"));

        // Unchanged: 304, the copy stays; the request carried both validators.
        server.setRoute(route, 304, QByteArray());
        auto unchanged = waitForResult(client.fetchSearchIndex(cacheFile));
        QVERIFY2(unchanged.ok(), qPrintable(unchanged.error));
        QCOMPARE(*unchanged.value, cacheFile);
        QCOMPARE(readFile(cacheFile), index);
        QCOMPARE(server.requests().last().header("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(server.requests().last().header("If-Modified-Since"), QByteArray("Wed, 16 Dec 2026 10:00:00 GMT"));

        // Changed: the new index replaces the copy, with its own validator.
        const QByteArray changed = index + QByteArray("x");
        server.setRoute(route, 200, changed, { { "ETag", "\"v2\"" } });
        QVERIFY(waitForResult(client.fetchSearchIndex(cacheFile)).ok());
        QCOMPARE(readFile(cacheFile), changed);

        // The site fails: the copy is used; the site has no index any more: there is none.
        server.setRoute(route, 500, QByteArray("down"));
        auto failing = waitForResult(client.fetchSearchIndex(cacheFile));
        QVERIFY2(failing.ok(), qPrintable(failing.error));
        QCOMPARE(*failing.value, cacheFile);
        QCOMPARE(server.requests().last().header("If-None-Match"), QByteArray("\"v2\""));
        server.setRoute(route, 404, QByteArray());
        QCOMPARE(waitForResult(client.fetchSearchIndex(cacheFile)).value, QString());

        // Without a copy, a failing site is a failure.
        QTemporaryDir emptyCache;
        server.setRoute(route, 500, QByteArray("down"));
        const auto noCopy = waitForResult(
            client.fetchSearchIndex(LibrarySearch::cacheFileFor(emptyCache.path(), settings.siteOrigin)));
        QCOMPARE(noCopy.error, QStringLiteral("Exception: Failed to load search.sqlite: 500"));
    }

    void librarySearchFindsTheSiteIndex()
    {
        LoopbackServer server;
        server.setRoute(QStringLiteral("/books/data/books/search.sqlite"), 200, readFile(_indexPath));
        QTemporaryDir cache;
        ContentSettings settings;
        settings.siteOrigin = server.baseUrl();
        ApiClient client({}, settings);
        LibrarySearch search(&client, cache.path());
        search.search(QStringLiteral("dharma"), false);
        QVERIFY(search.isLoading());
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(words(search.results()), QStringList { QStringLiteral("धर्मक्षेत्रे") });
        QCOMPARE(search.message(), QString());
        QCOMPARE(search.results()->data(search.results()->index(0), SearchResultModel::PlaceRole).toString(),
            QStringLiteral("Gita · 1.1"));

        // Later queries use the index found: no second request.
        const int requests = server.requestCount();
        search.search(QStringLiteral("raama"), true);
        QCOMPARE(search.message(), LibrarySearch::nothingFoundMessage);
        // One row per verse, with every word found in it: three words in two verses.
        search.search(QStringLiteral("rAma"), true);
        QCOMPARE(search.results()->rowCount(), 2);
        const auto wordsOfRow = [&](int row) {
            QStringList list;
            for (const QVariant& word :
                search.results()->data(search.results()->index(row), SearchResultModel::WordsRole).toList())
                list << word.toMap().value(QStringLiteral("word")).toString();
            return list;
        };
        QCOMPARE(wordsOfRow(0), QStringList({ "रामः", "रमः" }));
        QCOMPARE(wordsOfRow(1), QStringList({ "रामेण" }));
        QCOMPARE(search.results()->data(search.results()->index(0), SearchResultModel::PlaceRole).toString(),
            QStringLiteral("Gita · 1.1"));
        QVERIFY(!search.hasMore());
        search.search(QString(), false);
        QCOMPARE(words(search.results()), QStringList {});
        QCOMPARE(search.message(), QString());
        QCOMPARE(server.requestCount(), requests);
    }

    void aFolderSiteWithoutAnIndexHasNoSearch()
    {
        QTemporaryDir site;
        const QString books = makeFolderSite(site.path());
        ContentSettings settings;
        settings.siteOrigin = site.path();
        ApiClient client({}, settings);
        QTemporaryDir cache;
        {
            LibrarySearch search(&client, cache.path());
            search.search(QStringLiteral("dharma"), false);
            QTRY_VERIFY(!search.isLoading());
            QVERIFY(search.unavailable());
            QCOMPARE(search.message(), LibrarySearch::unavailableMessage);
            QCOMPARE(search.results()->rowCount(), 0);
        }
        // Its own index beside books.json.
        QVERIFY(QFile::copy(_indexPath, books + QStringLiteral("/search.sqlite")));
        {
            LibrarySearch search(&client, cache.path());
            search.search(QStringLiteral("dharma"), false);
            QTRY_VERIFY(!search.isLoading());
            QVERIFY(!search.unavailable());
            QCOMPARE(words(search.results()), QStringList { QStringLiteral("धर्मक्षेत्रे") });
        }
        // No site at all: nothing to search, nothing asked for.
        {
            ApiClient noSite({}, ContentSettings {});
            LibrarySearch search(&noSite, cache.path());
            search.search(QStringLiteral("dharma"), false);
            QTRY_VERIFY(!search.isLoading());
            QCOMPARE(search.message(), LibrarySearch::unavailableMessage);
        }
        // The index the build made for a folder that has none (the bundled library).
        QVERIFY(QFile::remove(books + QStringLiteral("/search.sqlite")));
        settings.searchIndexFile = _indexPath;
        ApiClient bundled({}, settings);
        LibrarySearch search(&bundled, cache.path());
        search.search(QStringLiteral("field"), false);
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(words(search.results()), QStringList { QStringLiteral("धर्मक्षेत्रे") });
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
