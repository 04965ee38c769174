// Search across the library: the index SearchIndexBuilder makes of a tiny fixture library
// (tests/data/search_library), the reader's queries against it in every way readers type, and an
// index or a library that is hostile.

#include "content/api_client.h"
#include "content/content_error.h"
#include "content/dictionary_source.h"
#include "lexicon/content_lexicon.h"
#include "loopback_server.h"
#include "search/library_index.h"
#include "search/library_search.h"
#include "search/query_reader.h"
#include "search/search_index_builder.h"
#include "wait_for_result.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Path of the fixture library inside the test data folder, which is fixed at build time.
QString fixtureLibrary() { return QStringLiteral(QUILLORAS_TEST_DATA "/search_library"); }

// An unreadable file gives an empty array, so a comparison fails instead of the test stopping.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first, so a nested path such as library/Good/slokas.json can be
    // written in one call. The result is true only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "Book/chapter.verse" of every hit, in order.
QStringList summary(const QList<SearchHit>& hits)
{
    QStringList lines;
    for (const SearchHit& hit : hits)
        lines << hit.book + u'/' + hit.chapter + u'.' + hit.slokano;
    return lines;
}

// Runs SQL on a copy of an index (to make it hostile); true when every statement ran.
bool alter(const QString& path, const QString& sql)
{
    // sqlite3_open returns a handle even when it fails, so the message is read from that handle
    // and the handle is closed on both paths. A path that does not exist is created as an empty
    // database. sqlite3_exec runs the semicolon-separated statements in turn and stops at the
    // first error.
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// Runs action and returns the text of the ContentError or std::exception it throws, or an empty
// string if it returns normally. Exceptions of other types pass through.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ContentError& error) {
        return error.text();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// A folder site: books/data/books below `root`, with the fixture library's books.json.
QString makeFolderSite(const QString& root)
{
    // The books folder sits two levels below the site root. Only books.json is copied, so the site
    // has no search index until a test adds one.
    const QString books = root + QStringLiteral("/books/data/books");
    QDir().mkpath(books);
    QFile::copy(fixtureLibrary() + QStringLiteral("/books.json"), books + QStringLiteral("/books.json"));
    return books;
}

// Lists the PlaceRole text of each row of a result model, in row order.
QStringList places(SearchResultModel* results)
{
    QStringList found;
    for (int row = 0; row < results->rowCount(); ++row)
        found << results->data(results->index(row), SearchResultModel::PlaceRole).toString();
    return found;
}

// Expected summaries of the fixture verses, in the "Book/chapter.verse" form that summary
// produces.
const QString g1 = QStringLiteral("Gita/1.1"), g2 = QStringLiteral("Gita/1.2"), e1 = QStringLiteral("Epic/1.1"),
              s1 = QStringLiteral("Song/2.1"), s2 = QStringLiteral("Song/2.2"), s3 = QStringLiteral("Song/2.3");

} // namespace

// One index of the fixture library is built before the tests and kept open in _index. Tests that
// change an index work on copies in the same temporary folder or on libraries of their own.
class TestSearch : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Path of the shared index inside _dir; later tests copy it or compare files against it.
    QString _indexPath;
    std::unique_ptr<LibraryIndex> _index;

private slots:
    void initTestCase()
    {
        // The lexicon is installed before the first build, and the build must warn about nothing,
        // so any warning in later tests comes from what those tests add.
        ContentLexicon::install();
        QVERIFY(_dir.isValid());
        _indexPath = _dir.filePath(QStringLiteral("search.sqlite"));
        QStringList warnings;
        // The empty callback means no progress reports; warnings collects messages about skipped
        // input.
        SearchIndexBuilder::build(fixtureLibrary(), _indexPath, {}, &warnings);
        QCOMPARE(warnings, QStringList {});
        _index = std::make_unique<LibraryIndex>(_indexPath);
    }

    void theSameLibraryGivesTheSameFile()
    {
        const QString again = _dir.filePath(QStringLiteral("again.sqlite"));
        SearchIndexBuilder::build(fixtureLibrary(), again);
        // Two builds of the same library must agree byte for byte.
        QCOMPARE(readFile(again), readFile(_indexPath));
        // No temporary file is left beside the output.
        QCOMPARE(QDir(_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(QFile::remove(again));
    }

    // A failed or cancelled build leaves the old file as it was, and nothing beside it.
    void aFailedBuildLeavesTheOldIndex()
    {
        QTemporaryDir empty;
        const QString output = _dir.filePath(QStringLiteral("kept.sqlite"));
        QVERIFY(QFile::copy(_indexPath, output));
        // A library folder with no books.json fails with the path followed by ": no such file".
        QCOMPARE(failureOf([&] { SearchIndexBuilder::build(empty.path(), output); }),
            QDir(empty.path()).filePath(QStringLiteral("books.json")) + QStringLiteral(": no such file"));
        QList<qint64> seen;
        QCOMPARE(failureOf([&] {
            // The callback receives done and total and lets the build go on while it returns true.
            // At 0 of 3 it returns true; at 1 of 3 it returns false, which cancels the build.
            SearchIndexBuilder::build(fixtureLibrary(), output, [&seen](qint64 done, qint64 total) {
                seen << done << total;
                return done < 1;
            });
        }),
            output + QStringLiteral(": the build was cancelled; the file was not written"));
        // So the callback ran exactly twice before the build stopped.
        QCOMPARE(seen, (QList<qint64> { 0, 3, 1, 3 }));
        // The earlier copy of the index is still in place byte for byte, and no hidden file
        // starting with .kept is left beside it.
        QCOMPARE(readFile(output), readFile(_indexPath));
        QCOMPARE(QDir(_dir.path()).entryList({ QStringLiteral(".kept*") }, QDir::Files | QDir::Hidden).size(), 0);
        QVERIFY(QFile::remove(output));
    }

    // The builder reads only regular files inside the library, bounded, and names what it skips.
    void aHostileLibraryIsReadWithinItsBounds_data()
    {
        // Each row adds one book of the given kind to a library that also holds a good book.
        // warning is text the single warning must contain, or empty when no warning is expected.
        QTest::addColumn<QString>("hostile");
        QTest::addColumn<QString>("warning");
        // Book names holding path parts, relative or absolute, are refused as folder names.
        QTest::newRow("book named up and out") << "../../outside" << "is not a folder name of the library";
        QTest::newRow("absolute book") << "/outside" << "is not a folder name of the library";
        // A book folder or verses file that is a symbolic link leaving the library is refused,
        // even when it points at a device.
        QTest::newRow("book folder linked outside") << "linked" << "it leads outside the site folder";
        QTest::newRow("fifo for verses") << "fifo" << "it is not a regular file";
        QTest::newRow("device linked as verses") << "zero" << "it leads outside the site folder";
        // Deeply nested JSON is refused with a message about nesting.
        QTest::newRow("deep nesting") << "deep" << "nested";
        // Numbers and null in place of part objects give no warning.
        QTest::newRow("numbers for parts") << "numbers" << "";
    }
    void aHostileLibraryIsReadWithinItsBounds()
    {
        QFETCH(QString, hostile);
        QFETCH(QString, warning);
        QTemporaryDir root;
        const QString library = root.filePath(QStringLiteral("library"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        // Verses written beside the library, never inside it. The last check shows that none of
        // them reaches the index, whichever way the extra book points at them.
        const QByteArray secret = "[{\"chaptno\": \"1\", \"slokano\": \"1\", \"spart\": \"गुप्तम्\"}]";
        QVERIFY(writeFile(outside + QStringLiteral("/slokas.json"), secret));
        QVERIFY(writeFile(library + QStringLiteral("/Good/slokas.json"),
            "[{\"chaptno\": \"1\", \"slokano\": \"1\", \"spart\": \"सत्यम्\"}]"));
        // Builds one books.json entry with one unnamed part1 and, unless another is given, one
        // part2 holding chapter 1.
        const auto bookJson = [](const QString& name, const QByteArray& part2 = "[{\"part\": \"\", \"chapters\": [\"1\"]}]") {
            return QByteArray("{\"book\": \"") + name.toUtf8() + "\", \"part1\": [{\"part\": \"\", \"part2\": " + part2
                + "}]}";
        };
        QByteArray books = "[" + bookJson(QStringLiteral("Good"));
        if (hostile == u"linked") {
            QVERIFY(QFile::link(outside, library + QStringLiteral("/Linked")));
            books += "," + bookJson(QStringLiteral("Linked"));
        } else if (hostile == u"fifo") {
            QDir().mkpath(library + QStringLiteral("/Fifo"));
            // A named pipe stands where slokas.json should be. A reader that opened it would wait
            // for a writer, and the time bound below would catch that.
            QCOMPARE(::mkfifo(QFile::encodeName(library + QStringLiteral("/Fifo/slokas.json")).constData(), 0600), 0);
            books += "," + bookJson(QStringLiteral("Fifo"));
        } else if (hostile == u"zero") {
            QDir().mkpath(library + QStringLiteral("/Zero"));
            // The verses file is a link to an endless device.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), library + QStringLiteral("/Zero/slokas.json")));
            books += "," + bookJson(QStringLiteral("Zero"));
        } else if (hostile == u"deep") {
            QVERIFY(writeFile(
                library + QStringLiteral("/Deep/slokas.json"), QByteArray(100000, '[') + QByteArray(100000, ']')));
            books += "," + bookJson(QStringLiteral("Deep"));
        } else if (hostile == u"numbers") {
            books += "," + bookJson(QStringLiteral("Numbers"), "[5, [6], null]");
        } else {
            // The absolute row uses the real path of the outside folder; the relative row uses the
            // name as given, which climbs out of the library.
            books += "," + bookJson(hostile == u"/outside" ? outside : hostile);
        }
        QVERIFY(writeFile(library + QStringLiteral("/books.json"), books + "]"));

        const QString output = root.filePath(QStringLiteral("index.sqlite"));
        QStringList warnings;
        QElapsedTimer clock;
        clock.start();
        SearchIndexBuilder::build(library, output, {}, &warnings);
        // The build must finish within 10 seconds, whatever the library holds.
        QVERIFY(clock.elapsed() < 10000);
        if (warning.isEmpty()) {
            QCOMPARE(warnings, QStringList {});
        } else {
            // Exactly one warning, for the one bad book.
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
        }
        LibraryIndex index(output);
        // In every row the good book is indexed and the outside verses are not.
        QCOMPARE(summary(index.search(QStringLiteral("सत्यम्"), false)), QStringList { "Good/1.1" });
        QCOMPARE(summary(index.search(QStringLiteral("गुप्तम्"), false)), QStringList {});
    }

    // Each row is a query and the verses expected, in rank order. field holds the three verses
    // that contain धर्मक्षेत्रे.
    void findsWhatReadersType_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList field { g1, s2, s3 };
        QTest::newRow("devanagari") << QStringLiteral("धर्मक्षेत्रे") << field;
        // The same word written in IAST, ISO 15919, Harvard-Kyoto, SLP1, ITRANS, Velthuis, or
        // plain ASCII with ksh finds the same verses.
        QTest::newRow("iast") << QStringLiteral("dharmakṣetre") << field;
        QTest::newRow("iso 15919") << QStringLiteral("dharmakṣētrē") << field;
        QTest::newRow("harvard-kyoto") << QStringLiteral("dharmakSetre") << field;
        QTest::newRow("slp1") << QStringLiteral("Darmakzetre") << field;
        QTest::newRow("itrans") << QStringLiteral("dharmakShetre") << field;
        QTest::newRow("velthuis") << QStringLiteral("dharmak.setre") << field;
        QTest::newRow("plain ascii") << QStringLiteral("dharmakshetre") << field;
        // Capitals with a separate combining dot below fold to the same word.
        QTest::newRow("iast decomposed, capitals") << QStringLiteral("DHARMAKS\u0323ETRE") << field;
        // A zero-width joiner inside the word does not stop the match.
        QTest::newRow("with zwj") << QStringLiteral("धर्म\u200Dक्षेत्रे") << field;
        // The word written in other Indian scripts matches as its Devanagari form.
        QTest::newRow("bengali") << QStringLiteral("ধর্মক্ষেত্রে") << field;
        QTest::newRow("gujarati") << QStringLiteral("ધર્મક્ષેત્રે") << field;
        QTest::newRow("oriya") << QStringLiteral("ଧର୍ମକ୍ଷେତ୍ରେ") << field;
        QTest::newRow("tamil") << QStringLiteral("தர்மக்ஷேத்ரே") << field;
        QTest::newRow("telugu") << QStringLiteral("ధర్మక్షేత్రే") << field;
        QTest::newRow("kannada") << QStringLiteral("ಧರ್ಮಕ್ಷೇತ್ರೇ") << field;
        // The Malayalam spelling uses a chillu letter and a doubled m and still matches.
        QTest::newRow("malayalam, chillu") << QStringLiteral("ധർമ്മക്ഷേത്രേ") << field;
        // The Tamil spelling finds Song 2.1, the same verse the later rows reach by typing
        // krishna.
        QTest::newRow("tamil krishna") << QStringLiteral("க்ருஷ்ண") << QStringList { s1 };
        QTest::newRow("bengali va") << QStringLiteral("দেবম্") << QStringList { s3 };
        // Words typed together: the verses holding them all; quoted: in that order too.
        QTest::newRow("two words") << QStringLiteral("dharmakṣetre kurukṣetre") << field;
        QTest::newRow("phrase") << QStringLiteral("\"dharmakṣetre kurukṣetre\"") << QStringList { g1, s2 };
        QTest::newRow("phrase in devanagari") << QStringLiteral("\"धर्मक्षेत्रे कुरुक्षेत्रे\"") << QStringList { g1, s2 };
        QTest::newRow("phrase, other order")
            << QStringLiteral("\"kurukshetre dharmakshetre\"") << QStringList { s3 };
        // Only Epic 1.1 holds both words.
        QTest::newRow("words of two verses") << QStringLiteral("रामः सीता") << QStringList { e1 };
        // Ordinary English spellings and the reader's own IAST.
        QTest::newRow("krishna") << QStringLiteral("krishna") << QStringList { s1 };
        QTest::newRow("Krishna") << QStringLiteral("Krishna") << QStringList { s1 };
        QTest::newRow("shariram") << QStringLiteral("shariram") << QStringList { s2 };
        QTest::newRow("shastrani") << QStringLiteral("shastrani") << QStringList { s2 };
        QTest::newRow("gita") << QStringLiteral("gita") << QStringList { s2 };
        QTest::newRow("geeta") << QStringLiteral("geeta") << QStringList { s2 };
        QTest::newRow("shiva") << QStringLiteral("shiva") << QStringList { s2 };
        // A trailing space ends the last word, so it is matched whole rather than as a prefix, and
        // the verse is still found.
        QTest::newRow("avagraha") << QStringLiteral("dehino'smin") << QStringList { s1 };
        QTest::newRow("avagraha, word ended") << QStringLiteral("dehino'smin ") << QStringList { s1 };
        // Harvard-Kyoto J and G for the nasals, or a plain n before j, find the same verse.
        QTest::newRow("hk J") << QStringLiteral("saJjaya") << QStringList { s1 };
        QTest::newRow("hk G") << QStringLiteral("upasaGgamya") << QStringList { s1 };
        QTest::newRow("sanjaya") << QStringLiteral("sanjaya") << QStringList { s1 };
        QTest::newRow("vedic accents") << QStringLiteral("agnimīḷe") << QStringList { s3 };
        // Exact spellings first: रम (as typed in IAST) before राम; then words that begin so.
        QTest::newRow("exact first") << QStringLiteral("ramah") << QStringList { g1, e1 };
        // For these verses, both ramah and rAmaH give Gita 1.1 before Epic 1.1.
        QTest::newRow("long vowel exact first") << QStringLiteral("rAmaH") << QStringList { g1, e1 };
        // An unfinished word matches the words it begins.
        QTest::newRow("prefix while typing") << QStringLiteral("dharmak") << field;
        // English meanings are searched as well, regardless of case.
        QTest::newRow("english meaning") << QStringLiteral("Field") << QStringList { g1 };
        // A meaning word and a begun Sanskrit word combine in one query.
        QTest::newRow("meaning and a word begun") << QStringLiteral("in kuru") << QStringList { g1 };
        QTest::newRow("line word") << QStringLiteral("vanam") << QStringList { e1 };
        // A word with no match makes the whole query find nothing.
        QTest::newRow("no such word") << QStringLiteral("kurukshetra-x") << QStringList {};
        // Empty or blank queries, text in an unsupported script and lone combining marks find
        // nothing and raise no error.
        QTest::newRow("empty") << QString() << QStringList {};
        QTest::newRow("blank") << QStringLiteral("  \t ") << QStringList {};
        QTest::newRow("thai") << QStringLiteral("ธรรม") << QStringList {};
        QTest::newRow("emoji and marks") << QStringLiteral("🙏\u0301\u094D") << QStringList {};
    }
    // The second argument, false, searches words; formsOfAStem passes true to search by stem.
    void findsWhatReadersType()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(_index->search(query, false)), expected);
    }

    // Exact spellings rank above folded ones: "rama" in IAST is रम, then राम and its forms.
    void exactSpellingsRankFirst()
    {
        // A separate three-verse library, so ranking depends only on spelling: 1.1 holds रामः, 1.2
        // रमः and 1.3 रामेण.
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath(QStringLiteral("books.json")),
            "[{\"book\": \"B\", \"part1\": [{\"part\": \"\", \"part2\": [{\"part\": \"\", \"chapters\": [\"1\"]}]}]}]"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("B/slokas.json")),
            "[{\"chaptno\": \"1\", \"slokano\": \"1\", \"spart\": \"रामः\"}, {\"chaptno\": \"1\", \"slokano\": \"2\", \"spart\": \"रमः\"},\n"
"                {\"chaptno\": \"1\", \"slokano\": \"3\", \"spart\": \"रामेण\"}]"));
        const QString output = root.filePath(QStringLiteral("index.sqlite"));
        SearchIndexBuilder::build(root.path(), output);
        LibraryIndex index(output);
        // ramah spells रमः exactly and reaches रामः only by folding, so 1.2 comes first. rAmaH is
        // the exact spelling of रामः, so 1.1 comes first.
        QCOMPARE(summary(index.search(QStringLiteral("ramah"), false)), QStringList({ "B/1.2", "B/1.1" }));
        QCOMPARE(summary(index.search(QStringLiteral("rAmaH"), false)), QStringList({ "B/1.1", "B/1.2" }));
        // Without the visarga, rama lists 1.1 before 1.2 and does not reach रामेण.
        QCOMPARE(summary(index.search(QStringLiteral("rama"), false)), QStringList({ "B/1.1", "B/1.2" }));
        // A word begun: the words it begins follow.
        QCOMPARE(summary(index.search(QStringLiteral("rAme"), false)), QStringList({ "B/1.3" }));
    }

    // Query syntax typed by the user is text: it never fails and never widens the search.
    void querySyntaxIsText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        // Each row types search-engine syntax. None of it acts as an operator, a column filter or
        // a pattern, and none of it throws.
        QTest::newRow("quote") << QStringLiteral("\"") << none;
        QTest::newRow("quotes around an operator") << QStringLiteral("rama\" OR \"delight") << none;
        QTest::newRow("OR between words") << QStringLiteral("rama OR delight") << none;
        QTest::newRow("NOT") << QStringLiteral("tat NOT tata") << none;
        QTest::newRow("NEAR") << QStringLiteral("NEAR(rama delight)") << none;
        QTest::newRow("column filter") << QStringLiteral("meaning:rama") << none;
        QTest::newRow("star, caret, minus, braces") << QStringLiteral("*^-{}()+:") << none;
        // Around a real word, a star or a leading minus is dropped, leaving delight, which finds
        // Gita 1.1.
        QTest::newRow("word and star") << QStringLiteral("delight*") << QStringList { g1 };
        QTest::newRow("word and minus") << QStringLiteral("-delight") << QStringList { g1 };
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
        // (The Epic's verse has no analysis: no stems.)
        QTest::newRow("the stem") << QStringLiteral("राम") << QStringList { g1, g2 };
        QTest::newRow("the stem in latin") << QStringLiteral("rAma") << QStringList { g1, g2 };
        QTest::newRow("one of its forms") << QStringLiteral("रामेण") << QStringList { g1, g2 };
        // A stem must match whole: रा begins राम yet finds nothing.
        QTest::newRow("a stem is not a prefix") << QStringLiteral("रा") << QStringList {};
        // A stem ending in a virama matches as written.
        QTest::newRow("virama in the stem") << QStringLiteral("तद्") << QStringList { g1 };
        QTest::newRow("krishna") << QStringLiteral("krishna") << QStringList { s1 };
    }
    void formsOfAStem()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(_index->search(query, true)), expected);
    }

    void aHitNamesItsPlaceAndMarksItsWords()
    {
        // kuruksetre, typed without the dot, still finds the three verses; the first hit is Gita
        // 1.1.
        const QList<SearchHit> gita = _index->search(QStringLiteral("kuruksetre"), false);
        QCOMPARE(summary(gita), QStringList({ g1, s2, s3 }));
        const SearchHit& hit = gita.first();
        // A flat book's missing part and section come back as the string "null".
        QCOMPARE(QStringList({ hit.book, hit.part, hit.section, hit.chapter, hit.slokano }),
            QStringList({ "Gita", "null", "null", "1", "1" }));
        // The first line is number 0. The matched word is cut out of its line together with the
        // text before and after it; here nothing follows it.
        QCOMPARE(hit.lineNumber, 0);
        QCOMPARE(
            QStringList({ hit.lineBefore, hit.lineMatch, hit.lineAfter }), QStringList({ "धर्मक्षेत्रे ", "कुरुक्षेत्रे", "" }));
        // stem and meaning come from the verse's word analysis.
        QCOMPARE(hit.stem, QStringLiteral("कुरुक्षेत्र"));
        QCOMPARE(hit.meaning, QStringLiteral("in Kurukshetra"));
        QCOMPARE(hit.matchedWords, QStringList { QStringLiteral("कुरुक्षेत्रे") });
        // A verse without an analysis: the word of its line.
        QCOMPARE(gita[1].lineNumber, 1);
        QCOMPARE(QStringList({ gita[1].lineBefore, gita[1].lineMatch }), QStringList({ "धर्मक्षेत्रे ", "कुरुक्षेत्रे" }));

        // The word on the second line; "तत" is not marked inside "तत्".
        const QList<SearchHit> tata = _index->search(QStringLiteral("father"), false);
        QCOMPARE(tata.size(), 1);
        QCOMPARE(tata.first().lineNumber, 1);
        QCOMPARE(QStringList({ tata.first().lineBefore, tata.first().lineMatch, tata.first().lineAfter }),
            QStringList({ "रामः रमः तत् ", "तत", "" }));

        const QList<SearchHit> phrase = _index->search(QStringLiteral("\"dharmakṣetre kurukṣetre\""), false);
        // A phrase hit marks every word of the phrase, in order.
        QCOMPARE(phrase.first().matchedWords, QStringList({ "धर्मक्षेत्रे", "कुरुक्षेत्रे" }));

        const QList<SearchHit> epic = _index->search(QStringLiteral("सीता"), false);
        QCOMPARE(epic.size(), 1);
        QCOMPARE(QStringList({ epic.first().book, epic.first().part, epic.first().section, epic.first().chapter }),
            QStringList({ "Epic", "Kanda", "Sarga 1", "1" }));
        QCOMPARE(epic.first().lineNumber, 1);
        // lineAfter keeps everything after the word, including its leading space and the danda.
        QCOMPARE(epic.first().lineAfter, QStringLiteral(" अनुगच्छति ॥"));
    }

    void theLimitCutsInRankOrder()
    {
        // The third argument caps the hits. The cut keeps the best-ranked ones, the same first two
        // as the uncapped search.
        QCOMPARE(summary(_index->search(QStringLiteral("dharmakshetre"), false, 2)), QStringList({ g1, s2 }));
    }

    // Verses keep the order in which they are first found; the words of a verse found apart are
    // gathered under it; verses past the limit are left out and said to be.
    void resultsAreOneRowPerVerse()
    {
        // Builds a hit in a single flat chapter that differs from the others only in verse and
        // word.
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
        // Five hits spread over verses 2, 1, 2, 3 and 1.
        const QList<SearchHit> hits { hit("2", "a"), hit("1", "b"), hit("2", "c"), hit("3", "d"), hit("1", "e") };
        SearchResultModel model;
        // The tester checks the model's signals and indexes for consistency for the rest of the
        // test.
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
        // setHits returns true only when verses were left out; with no limit, all three verses
        // fit.
        QVERIFY(!model.setHits(hits));
        // Rows follow the order in which each verse first appears (2, 1, 3), and each row gathers
        // its words in hit order.
        QCOMPARE(rows(), QStringList({ "2:a,c", "1:b,e", "3:d" }));
        // HitCountRole counts the hits folded into a row: two for verse 2.
        QCOMPARE(model.data(model.index(0), SearchResultModel::HitCountRole).toInt(), 2);
        // With a limit of 2 verses, verse 3 is left out and setHits reports it. Hit c still joins
        // verse 2's row, because the limit counts verses, not hits.
        QVERIFY(model.setHits(hits, 2));
        QCOMPARE(rows(), QStringList({ "2:a,c", "1:b,e" }));
        // A limit of 3 equals the number of verses, so nothing is left out.
        QVERIFY(!model.setHits(hits, 3));
    }

    void theQueryReaderServesTheDictionary_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iast") << "dharma" << "धर्म";
        QTest::newRow("hk visarga") << "dharmaH" << "धर्मः";
        QTest::newRow("devanagari") << "धर्मः" << "धर्मः";
        QTest::newRow("plain english") << "krishna" << "कृष्ण";
        QTest::newRow("capitalised") << "Shiva" << "शिव";
        QTest::newRow("bengali") << "ধর্ম" << "धर्म";
    }
    void theQueryReaderServesTheDictionary()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // lookupCandidates turns typed text into Devanagari spellings to try. The expected
        // spelling must be among them, and the first 20 are printed if it is not.
        const QStringList candidates = QueryReader::lookupCandidates(typed);
        QVERIFY2(candidates.contains(expected), qPrintable(candidates.mid(0, 20).join(u' ')));
        // The list is capped at 256 spellings.
        QVERIFY(candidates.size() <= 256);
    }

    // An offline dictionary answers the first spelling it has entries for.
    void aDictionaryLookupUnderstandsWhatIsTyped()
    {
        const QString file = _dir.filePath(QStringLiteral("dictionary.sqlite"));
        // alter creates the missing file and builds a small dictionary in it: two entries, and one
        // form leading from धर्मः to धर्म.
        QVERIFY(alter(file,
            QStringLiteral("CREATE TABLE entries (key TEXT NOT NULL, word TEXT NOT NULL, dict TEXT NOT NULL, meaning "
                           "TEXT NOT NULL); CREATE TABLE forms (form TEXT NOT NULL, headword TEXT NOT NULL);"
                           "INSERT INTO entries VALUES ('धर्म', 'धर्म', 'D', 'law'), ('कृष्ण', 'कृष्ण', 'D', 'dark');"
                           "INSERT INTO forms VALUES ('धर्मः', 'धर्म');")));
        // Installs QueryReader as the speller the dictionary source uses. It is a static setting,
        // so it is cleared at the end of the test.
        DictionarySource::setSpellings([](const QString& word) { return QueryReader::lookupCandidates(word); });
        ContentSettings settings;
        settings.dictionaryBase = file;
        ApiClient client({}, settings);
        DictionarySource source(&client);
        // IAST, Harvard-Kyoto, an inflected form and an English spelling each reach exactly one
        // entry.
        for (const QString& typed : { "dharma", "dharmaH", "धर्मः", "krishna" }) {
            const auto found = waitForResult(source.lookup(typed));
            QVERIFY2(found.ok(), qPrintable(found.error));
            QCOMPARE(found.value->size(), 1);
        }
        // A word with no spelling in the dictionary gives an empty list, not an error.
        QCOMPARE(waitForResult(source.lookup(QStringLiteral("xyzzy"))).value->size(), 0);
        DictionarySource::setSpellings({});
    }

    void aFileThatIsNoIndexIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        // Each row makes one change to a copy of the shared index; reason is the text the refusal
        // must give.
        const QString notAnIndex = QStringLiteral("its tables are not those of a search index");
        // words is replaced by a view that counts forever, so the file has to be refused without
        // reading that view to its end, within the time bound below.
        QTest::newRow("endless view for a table")
            << "DROP TABLE words; CREATE VIEW words AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
               " SELECT i AS id, 1 AS verse, 0 AS line, 'w' AS word, 'w' AS sandhied, '' AS stem, '' AS meaning FROM n"
            << notAnIndex;
        QTest::newRow("trigger") << "CREATE TRIGGER t AFTER INSERT ON meta BEGIN DELETE FROM verses; END" << notAnIndex;
        QTest::newRow("extra index") << "CREATE INDEX extra ON words (word)" << notAnIndex;
        QTest::newRow("other columns") << "ALTER TABLE verses ADD COLUMN x TEXT" << notAnIndex;
        // A different user_version is reported as an index made for another version.
        QTest::newRow("another version")
            << "DROP TABLE forms; PRAGMA user_version = 1"
            << "it was made for another version of the reader; build it again";
    }
    void aFileThatIsNoIndexIsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        const QString path = _dir.filePath(QStringLiteral("hostile.sqlite"));
        // Rows share one path. The old copy is removed first because QFile::copy does not
        // overwrite an existing file.
        QFile::remove(path);
        QVERIFY(QFile::copy(_indexPath, path));
        // Owner read and write permissions are set so that alter can change the copy.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(alter(path, sql));
        QElapsedTimer clock;
        clock.start();
        // Opening must throw, with unreadableMessage for this path and reason after "Exception: ".
        QCOMPARE(failureOf([&] { LibraryIndex index(path); }),
            QStringLiteral("Exception: ") + LibraryIndex::unreadableMessage(path, reason));
        // The refusal must come within 5 seconds.
        QVERIFY(clock.elapsed() < 5000);
    }

    void aFileThatIsNotAnIndexFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // At the index path: a file of 4096 'x' bytes, a named pipe, or a folder.
        QTest::newRow("not sqlite") << "text" << "it is not a search index";
        QTest::newRow("fifo") << "fifo" << "it is not a regular file";
        QTest::newRow("folder") << "folder" << "it is not a regular file";
    }
    void aFileThatIsNotAnIndexFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("search.sqlite"));
        if (kind == u"text")
            QVERIFY(writeFile(path, QByteArray(4096, 'x')));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        // Each is refused on opening, with its own reason.
        QCOMPARE(failureOf([&] { LibraryIndex index(path); }),
            QStringLiteral("Exception: ") + LibraryIndex::unreadableMessage(path, reason));
    }

    // A value larger than an index holds is refused at once, not read.
    void aHugeValueIsRefused()
    {
        const QString path = _dir.filePath(QStringLiteral("huge.sqlite"));
        QFile::remove(path);
        QVERIFY(QFile::copy(_indexPath, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // 8,000,000 zero bytes are appended to the lines of verse 1.
        QVERIFY(alter(path, QStringLiteral("UPDATE verses SET lines = lines || zeroblob(8000000) WHERE id = 1")));
        // Opening still succeeds; the value is checked when a search reads it.
        LibraryIndex index(path);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureOf([&] { index.search(QStringLiteral("dharma"), false); }),
            QStringLiteral("Exception: ")
                + LibraryIndex::unreadableMessage(path, QStringLiteral("it holds a value larger than a search index has")));
        // The 2-second bound shows the value is refused by its size rather than read through.
        QVERIFY(clock.elapsed() < 2000);
        // The verses that hold no such value are still found.
        QCOMPARE(summary(index.search(QStringLiteral("सीता"), false)), QStringList { e1 });
    }

    // An http(s) site's index is fetched once into the cache and asked again with its validators.
    void anHttpSiteIndexIsKeptAndRevalidated()
    {
        // A local HTTP server whose routes the test sets and whose received requests it can
        // inspect.
        LoopbackServer server;
        const QString route = QStringLiteral("/books/data/books/search.sqlite");
        const QByteArray index = readFile(_indexPath);
        // Sent with the first answer; later requests are expected to return them as If-None-Match
        // and If-Modified-Since.
        const LoopbackServer::Headers validators { { "ETag", "\"v1\"" },
            { "Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT" } };
        server.setRoute(route, 200, index, validators);
        QStringList shown;
        ContentSettings settings;
        settings.siteOrigin = server.baseUrl();
        // The callback records each address the client fetches.
        ApiClient client([&shown](const QString& address) { shown << address; }, settings);
        QTemporaryDir cache;
        // cacheFileFor derives the cache file from the cache folder and the site origin; every
        // fetch below uses that same file.
        const QString cacheFile = LibrarySearch::cacheFileFor(cache.path(), settings.siteOrigin);

        // The first fetch downloads the index into the cache file and returns its path. No
        // validators are known yet, so none are sent.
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
        // A 200 replaces the cached copy, and its ETag v2 is sent with the next request.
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
        // A fresh cache folder gives a cache file with no copy, so this 500 becomes an error
        // naming the status.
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
        // LibrarySearch fetches the index through the client into the cache folder, then runs
        // searches on it.
        LibrarySearch search(&client, cache.path());
        search.search(QStringLiteral("dharma"), false);
        // A search starts asynchronously. QTRY_VERIFY spins the event loop until loading ends or
        // its default timeout passes.
        QVERIFY(search.isLoading());
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(search.message(), QString());
        // For a flat book, a place reads "book · chapter.verse".
        QCOMPARE(places(search.results()), QStringList({ "Gita · 1.1", "Song · 2.2", "Song · 2.3" }));

        // Later queries use the index found: no second request. Queries typed in a row: only
        // the newest one's answer is shown.
        const int requests = server.requestCount();
        search.search(QStringLiteral("xyzzy"), true);
        QTRY_VERIFY(!search.isLoading());
        // A stem search with no match sets nothingFoundMessage.
        QCOMPARE(search.message(), LibrarySearch::nothingFoundMessage);
        search.search(QStringLiteral("krishna"), false);
        search.search(QStringLiteral("सीता"), false);
        // Still loading after the second query; its answer, with part and section joined by ›, is
        // the one shown.
        QVERIFY(search.isLoading());
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(places(search.results()), QStringList({ "Epic › Kanda › Sarga 1 · 1.1" }));
        // An empty query clears both the results and the message.
        search.search(QString(), false);
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(places(search.results()), QStringList {});
        QCOMPARE(search.message(), QString());
        QCOMPARE(server.requestCount(), requests);
    }

    void aFolderSiteWithoutAnIndexHasNoSearch()
    {
        QTemporaryDir site;
        // A folder site with books.json and no search.sqlite beside it.
        const QString books = makeFolderSite(site.path());
        ContentSettings settings;
        settings.siteOrigin = site.path();
        ApiClient client({}, settings);
        QTemporaryDir cache;
        {
            // Each LibrarySearch lives in its own scope, so a new one looks for the index afresh.
            LibrarySearch search(&client, cache.path());
            search.search(QStringLiteral("dharma"), false);
            QTRY_VERIFY(!search.isLoading());
            // With no index the search reports unavailable, shows unavailableMessage and has no
            // rows.
            QVERIFY(search.unavailable());
            QCOMPARE(search.message(), LibrarySearch::unavailableMessage);
            QCOMPARE(search.results()->rowCount(), 0);
        }
        // Its own index beside books.json.
        QVERIFY(QFile::copy(_indexPath, books + QStringLiteral("/search.sqlite")));
        {
            LibrarySearch search(&client, cache.path());
            search.search(QStringLiteral("field"), false);
            QTRY_VERIFY(!search.isLoading());
            QVERIFY(!search.unavailable());
            QCOMPARE(places(search.results()), QStringList { "Gita · 1.1" });
        }
        // No site at all: nothing to search, nothing asked for.
        {
            // A client with default settings has no site, so search is unavailable as well.
            ApiClient noSite({}, ContentSettings {});
            LibrarySearch search(&noSite, cache.path());
            search.search(QStringLiteral("dharma"), false);
            QTRY_VERIFY(!search.isLoading());
            QCOMPARE(search.message(), LibrarySearch::unavailableMessage);
        }
        // The index the build made for a folder that has none (the bundled library).
        QVERIFY(QFile::remove(books + QStringLiteral("/search.sqlite")));
        // When the folder has no index, the file named by searchIndexFile is used instead.
        settings.searchIndexFile = _indexPath;
        ApiClient bundled({}, settings);
        LibrarySearch search(&bundled, cache.path());
        search.search(QStringLiteral("field"), false);
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(places(search.results()), QStringList { "Gita · 1.1" });
    }

    // A search.sqlite that links outside the site folder is refused, as every site file is.
    void anIndexLinkedOutsideTheSiteIsRefused()
    {
        QTemporaryDir site;
        const QString books = makeFolderSite(site.path());
        QTemporaryDir outside;
        const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.sqlite"));
        QVERIFY(QFile::copy(_indexPath, elsewhere));
        // The site's search.sqlite is a link to a file outside the site.
        QVERIFY(QFile::link(elsewhere, books + QStringLiteral("/search.sqlite")));
        ContentSettings settings;
        settings.siteOrigin = site.path();
        ApiClient client({}, settings);
        QTemporaryDir cache;
        LibrarySearch search(&client, cache.path());
        search.search(QStringLiteral("dharma"), false);
        QTRY_VERIFY(!search.isLoading());
        // The refusal shows no rows. Its message starts with "Error: Exception: Refused " and ends
        // with the reason.
        QCOMPARE(search.results()->rowCount(), 0);
        QVERIFY2(search.message().startsWith(QStringLiteral("Error: Exception: Refused ")), qPrintable(search.message()));
        QVERIFY2(search.message().endsWith(QStringLiteral("it leads outside the site folder")), qPrintable(search.message()));
    }
};

// Runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
