/*
 * Checks how LocalDocuments reads the JSON documents of verses and of word analysis. readSlokas
 * logs the total entry count, selects the verses of one chapter and logs how many matched, then
 * converts each match into a Shloka, logging and skipping any that fail. readAnalysis selects
 * objects by chapter and verse and returns them untouched, writing no console lines. Faults in a
 * document as a whole throw ContentError, whose text failureOf captures, and ConsoleCapture swaps
 * in a message handler while it lives so tests can compare the console lines exactly.
 */
#include "content/content_error.h"
#include "content/local_documents.h"

#include <QtTest>
#include <functional>

namespace {

// Global because a message handler is a plain function with no context pointer; each new
// ConsoleCapture clears it.
QStringList capturedLines;

// Type and context are ignored, so lines of every severity are collected as bare text.
void captureLine(QtMsgType, const QMessageLogContext&, const QString& message) { capturedLines << message; }

// Captures every console line written while it lives.
struct ConsoleCapture {
    // The handler replaced on construction; the destructor puts it back so captureLine never
    // outlives the test that installed it.
    QtMessageHandler previous;
    ConsoleCapture()
    {
        capturedLines.clear();
        previous = qInstallMessageHandler(captureLine);
    }
    ~ConsoleCapture() { qInstallMessageHandler(previous); }
    // Returns a copy, so a later call also sees the lines logged since the previous call.
    QStringList lines() const { return capturedLines; }
};

// Lists slokano values in the order values() yields them, which the tests expect to be the order
// of first appearance in the document.
QStringList slokanos(const ShlokaCollection& c)
{
    QStringList out;
    for (const Shloka& s : c.values())
        out << s.slokano;
    return out;
}

// Returns the ContentError text, or an empty string when run returns normally; any other exception
// passes through and fails the test.
QString failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ContentError& error) {
        return error.text();
    }
    return {};
}

// Verse files for the chapter filter: each verse's slokano names the form of its "chaptno".
const QByteArray mixedChapters = R"([
  {"chaptno":"1","slokano":"string 1","spart":"a#b"},
  {"chaptno":"01","slokano":"leading zero","spart":"x"},
  {"chaptno":" 1","slokano":"leading space","spart":"x"},
  {"chaptno":1,"slokano":"number 1","spart":"x"},
  {"chaptno":1.0,"slokano":"double 1.0","spart":"x"},
  {"chaptno":"2","slokano":"string 2","spart":"x"},
  {"slokano":"absent","spart":"x"},
  {"chaptno":null,"slokano":"null","spart":"x"},
  {"chaptno":"1","chaptno":"3","slokano":"repeated key, last 3","spart":"x"}
])";

}

class TestLocalDocuments : public QObject {
    Q_OBJECT

private slots:
    // kept lists the slokanos that converted, and failures lists the positions among the matched
    // verses whose conversion failed. For chapter 1 the matches are string 1 at position 0 and
    // number 1 at position 1, so failures is {"1"}; for null, both the absent and the null chaptno
    // match and fail at 0 and 1.
    void verseChapterFilter_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("failures");
        // Verses whose "chaptno" is not a string match the filter but cannot be converted.
        QTest::newRow("1") << "1" << QStringList { "string 1" } << QStringList { "1" };
        // 01 and a leading space match only themselves, so the filter text is not read as a
        // number.
        QTest::newRow("01") << "01" << QStringList { "leading zero" } << QStringList {};
        QTest::newRow("space 1") << " 1" << QStringList { "leading space" } << QStringList {};
        QTest::newRow("1.0") << "1.0" << QStringList {} << QStringList { "0" };
        // With a repeated key, the last chaptno, 3, decides the match.
        QTest::newRow("3") << "3" << QStringList { "repeated key, last 3" } << QStringList {};
        QTest::newRow("null") << "null" << QStringList {} << QStringList { "0", "1" };
        QTest::newRow("none") << "7" << QStringList {} << QStringList {};
    }
    void verseChapterFilter()
    {
        QFETCH(QString, chapter);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, failures);
        ConsoleCapture console;
        const ShlokaCollection c = LocalDocuments::readSlokas(mixedChapters, chapter);
        // The number 1 matches "1" but fails the conversion ("chaptno" must be a string in a verse).
        QCOMPARE(slokanos(c), kept);
        QStringList failedIndexes;
        for (const QString& line : console.lines()) {
            // The prefix is 33 UTF-16 units long, ❌ being one unit, so mid(33) starts at the
            // position and the section before the colon keeps just its digits.
            if (line.startsWith(QStringLiteral("❌ Failed to parse sloka at index ")))
                failedIndexes << line.mid(33).section(QLatin1Char(':'), 0, 0);
        }
        QCOMPARE(failedIndexes, failures);
        // The first line counts all nine entries, before any filtering.
        QCOMPARE(console.lines().value(0), QStringLiteral("📦 slokas.json loaded — total entries: 9"));
        // The matched count includes verses that later fail, so it is kept plus failures: for
        // chapter 1 that is 1 + 1 = 2.
        QCOMPARE(console.lines().value(1),
            QStringLiteral("✅ Matched %1 slokas for chapter %2").arg(kept.size() + failures.size()).arg(chapter));
    }

    void verseConsoleLinesAndSkippedVerses()
    {
        // Five entries have chapter 2, so the line says 5 though only three verses come out; the
        // numeric slokano fails at matched position 2, which is document index 3.
        const QByteArray body = R"([
          {"chaptno":"2","slokano":"1","spart":"धर्मक्षेत्रे#कुरुक्षेत्रे"},
          {"chaptno":"2","slokano":"2","spart":"a"},
          {"chaptno":"3","slokano":"1","spart":"other chapter"},
          {"chaptno":"2","slokano":3,"spart":"b"},
          {"chaptno":"2","slokano":"1","spart":"c#d"},
          {"chaptno":"2","slokano":"4","sparts":["e"]}
        ])";
        ConsoleCapture console;
        const ShlokaCollection c = LocalDocuments::readSlokas(body, QStringLiteral("2"));
        QCOMPARE(console.lines(),
            (QStringList {
                QStringLiteral("📦 slokas.json loaded — total entries: 6"),
                QStringLiteral("✅ Matched 5 slokas for chapter 2"),
                QStringLiteral("❌ Failed to parse sloka at index 2: {\"chaptno\":\"2\",\"slokano\":3,\"spart\":\"b\"}"),
                QStringLiteral("🚨 Error: \"slokano\" should be text but is a whole number"),
            }));
        // The verse after the failing one is still converted; the repeated "1" keeps its first position.
        QCOMPARE(slokanos(c), (QStringList { "1", "2", "4" }));
        // The later duplicate of slokano 1 supplies the parts, its spart split at each # into c
        // and d.
        QCOMPARE(c.find("1")->sparts, (QStringList { "c", "d" }));
        // A verse that gives a sparts list and no spart keeps that list as it is.
        QCOMPARE(c.find("4")->sparts, QStringList { "e" });
    }

    // The match count of 1 covers the entry that then fails for lacking slokano; the chapter 6
    // entry, filtered out, produces no failure line.
    void onlyMatchLacksSlokano()
    {
        ConsoleCapture console;
        const ShlokaCollection c
            = LocalDocuments::readSlokas(R"([{"chaptno":"5","spart":"x"},{"chaptno":"6","slokano":"1"}])", "5");
        QVERIFY(c.isEmpty());
        QCOMPARE(console.lines(),
            (QStringList {
                QStringLiteral("📦 slokas.json loaded — total entries: 2"),
                QStringLiteral("✅ Matched 1 slokas for chapter 5"),
                QStringLiteral("❌ Failed to parse sloka at index 0: {\"chaptno\":\"5\",\"spart\":\"x\"}"),
                QStringLiteral("🚨 Error: \"slokano\" should be text but is missing"),
            }));
    }

    void emptyFile()
    {
        ConsoleCapture console;
        // An empty list is no error: both lines still appear, with zero counts.
        QVERIFY(LocalDocuments::readSlokas("[]", "1").isEmpty());
        QCOMPARE(console.lines(),
            (QStringList { QStringLiteral("📦 slokas.json loaded — total entries: 0"),
                QStringLiteral("✅ Matched 0 slokas for chapter 1") }));
        QVERIFY(LocalDocuments::readAnalysis("[]", "1", "1").isEmpty());
    }

    void documentFailures_data()
    {
        // Element faults surface after the loaded line is written, hence one line before failing;
        // faults in the document's shape or its JSON come before any line.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // %1: the document's address, %2: "verses" or "analysis"
        QTest::addColumn<int>("linesBeforeFailure"); // console lines a verse load writes before failing
        // A non-object anywhere fails the load, also away from the wanted chapter.
        QTest::newRow("number element") << QByteArray(R"([{"chaptno":"1","slokano":"1"},7])")
                                        << "In %1, element 1 should be an object but is a whole number" << 1;
        QTest::newRow("array element") << QByteArray(R"([[],{"chaptno":"1","slokano":"1"}])")
                                       << "In %1, element 0 should be an object but is a list" << 1;
        QTest::newRow("null element") << QByteArray(R"([{"chaptno":"9"},null])")
                                      << "In %1, element 1 should be an object but is null" << 1;
        QTest::newRow("object body") << QByteArray(R"({"shlokas":[]})")
                                     << "In %1, the document should be a list but is an object" << 0;
        QTest::newRow("string body") << QByteArray(R"("x")") << "In %1, the document should be a list but is text" << 0;
        // JSON errors say where they are, counted in bytes from 0.
        QTest::newRow("cut off") << QByteArray(R"([{"chaptno":"1","slokano":"1"},{"chaptno":)")
                                 << "The %2 document %1 is not valid JSON: " << 0;
        QTest::newRow("empty body") << QByteArray() << "The %2 document %1 is not valid JSON: it is empty" << 0;
        // The invalid bytes follow the 24 bytes [{"chaptno":"1","word":", so the reported position
        // is byte 24.
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"chaptno\":\"1\",\"word\":\"\xe0\xa4\"}]")
                                       << "The %2 document %1 is not valid JSON: invalid UTF-8 at byte 24" << 0;
        // Byte 18 is the { of the second object, after the newline and the space, where a comma or
        // ] was expected.
        QTest::newRow("missing comma") << QByteArray("[{\"chaptno\":\"1\"}\n {\"chaptno\":\"2\"}]")
                                       << "The %2 document %1 is not valid JSON: an unexpected character, a misplaced "
                                          "comma or colon, or an unclosed list or object at byte 18"
                                       << 0;
        // Bytes 0 to 3 are [, 1, the comma and a space, so the bad word nul starts at byte 4.
        QTest::newRow("bad literal") << QByteArray("[1, nul]") << "The %2 document %1 is not valid JSON: an invalid word "
                                                                  "(only true, false and null are allowed) at byte 4"
                                     << 0;
        QTest::newRow("trailing content") << QByteArray("[1] 2") << "The %2 document %1 is not valid JSON: " << 0;
    }
    void documentFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(int, linesBeforeFailure);
        ConsoleCapture console;
        const QString address = QStringLiteral("http://h/b/slokas.json");
        // The address given to readSlokas names the document in its messages; readAnalysis gets
        // none and is expected to say analysis.json.
        const QString slokas = failureOf([&] { LocalDocuments::readSlokas(body, "1", address); });
        // Checked before the analysis load runs, so it counts only the lines the verse load wrote.
        QCOMPARE(console.lines().size(), linesBeforeFailure);
        const QString analysis = failureOf([&] { LocalDocuments::readAnalysis(body, "1", "1"); });
        const QString expectedSlokas = QString(failure).replace("%1", address).replace("%2", "verses");
        const QString expectedAnalysis = QString(failure).replace("%1", "analysis.json").replace("%2", "analysis");
        if (failure.endsWith(QLatin1String(": "))) { // the reason varies with the parser's view of it
            // A verse failure must add some reason after the prefix; for analysis only the prefix
            // is required.
            QVERIFY2(slokas.startsWith(expectedSlokas) && slokas.size() > expectedSlokas.size(), qPrintable(slokas));
            QVERIFY2(analysis.startsWith(expectedAnalysis), qPrintable(analysis));
        } else {
            QCOMPARE(slokas, expectedSlokas);
            QCOMPARE(analysis, expectedAnalysis);
        }
    }

    // Here values are compared by their text: the number 2 matches slokano "2" and the number
    // chaptno 2 matches "2", while "01" matches only itself and an absent slokano matches "null".
    // Results keep document order, so a, b and f skip the entries between them.
    void analysisFilter_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("slokano");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("strings") << "1"
                                 << "1" << QStringList { "a", "b", "f" };
        QTest::newRow("number slokano") << "1"
                                        << "2" << QStringList { "c", "d" };
        QTest::newRow("number chaptno") << "2"
                                        << "1" << QStringList { "e" };
        QTest::newRow("leading zero only matches itself") << "01"
                                                          << "1" << QStringList { "h" };
        QTest::newRow("slokano absent is null") << "3"
                                                << "null" << QStringList { "g" };
        QTest::newRow("no verse") << "1"
                                  << "9" << QStringList {};
        // Entry i repeats both keys; only its last pair, chapter 5 and slokano 1, is matched, so
        // chapter 4 with slokano 9 finds nothing.
        QTest::newRow("repeated keys: the last ones count") << "5"
                                                            << "1" << QStringList { "i" };
        QTest::newRow("repeated keys: earlier ones do not") << "4"
                                                            << "9" << QStringList {};
    }
    void analysisFilter()
    {
        QFETCH(QString, chapter);
        QFETCH(QString, slokano);
        QFETCH(QStringList, words);
        const QByteArray body = R"([
          {"chaptno":"1","slokano":"1","word":"a","bgcolor":"#112233"},
          {"chaptno":"1","slokano":"1","word":"b"},
          {"chaptno":"1","slokano":2,"word":"c"},
          {"chaptno":"1","slokano":"2","word":"d"},
          {"chaptno":2,"slokano":"1","word":"e"},
          {"chaptno":"1","slokano":"1","word":"f"},
          {"chaptno":"3","word":"g"},
          {"chaptno":"01","slokano":"1","word":"h"},
          {"slokano":"9","chaptno":"4","slokano":"1","chaptno":"5","word":"i"}
        ])";
        ConsoleCapture console;
        const AnalysisList list = LocalDocuments::readAnalysis(body, chapter, slokano);
        QStringList actual;
        for (const JsonValue& word : list)
            actual << word.value("word").toString();
        QCOMPARE(actual, words);
        QVERIFY(console.lines().isEmpty()); // the analysis load writes no console lines
    }

    // A number too large to hold in a key the filter does not read keeps the verse; one in the
    // filter's key is compared by its digits.
    void analysisWithNumbersBeyondRange()
    {
        // 1e400 is beyond the range of a double, and 18446744073709551616 is 2 to the 64th, one
        // past the largest unsigned 64-bit value.
        const QByteArray body = R"([{"chaptno":"1","slokano":"1","word":"a","extra":1e400},
            {"chaptno":"1","slokano":18446744073709551616,"word":"b"},
            {"chaptno":"1","slokano":"18446744073709551616","word":"c","big":12345678901234567890}])";
        const AnalysisList first = LocalDocuments::readAnalysis(body, "1", "1");
        QCOMPARE(first.size(), 1);
        // The object comes back with 1e400 spelled as written, so the number is kept as text
        // rather than converted.
        QCOMPARE(first[0].toJsonText(), QStringLiteral(R"({"chaptno":"1","slokano":"1","word":"a","extra":1e400})"));
        QStringList words;
        for (const JsonValue& word : LocalDocuments::readAnalysis(body, "1", "18446744073709551616"))
            words << word.value("word").toString();
        // The huge slokano matches both as a number and as a string with the same digits.
        QCOMPARE(words, (QStringList { "b", "c" }));
    }

    void analysisObjectsKeptWhole()
    {
        const QByteArray body
            = R"([{"chaptno":"4","slokano":"10","word":"धर्म","bgcolor":"#a1b2c3","anvaya_no":"1.1","extra":[1,{"k":null}]}])";
        const AnalysisList list = LocalDocuments::readAnalysis(body, "4", "10");
        QCOMPARE(list.size(), 1);
        // body.mid(1, size - 2) strips the enclosing brackets, so the single object must come back
        // byte for byte, with its key order, nested list and object, null and Devanagari text.
        QCOMPARE(list[0].toJsonText(), QString::fromUtf8(body.mid(1, body.size() - 2)));
    }
};

QTEST_GUILESS_MAIN(TestLocalDocuments)
#include "tst_local_documents.moc"
