/*
 * Checks how books, their parts and chapter groups, verses and dictionary entries are built from
 * parsed JSON, and how a verse collection orders and replaces verses. Each data row names a record
 * type, gives JSON text and states the whole expected outcome as one string: either a one-line
 * summary of the built record or "fails: " followed by the error text. The test parses the JSON,
 * picks the matching fromJson by type name and compares strings. The summaries nest, so a book's
 * string holds its parts' strings, which hold their groups', and one comparison covers the whole
 * tree.
 */
#include "content/book.h"
#include "content/content_error.h"
#include "content/dictionary_entry.h"
#include "content/shloka_collection.h"

#include <QtTest>

namespace {

// Renders a list as ["a","b"], quoting each item without escaping. An empty list gives [] and a
// list holding one empty string gives [""], which lets the verse rows tell the two apart.
QString lines(const QStringList& list)
{
    QStringList quoted;
    for (const QString& s : list)
        quoted << QLatin1Char('"') + s + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A readable summary of each record, so that the table below states whole results.
QString summary(const ChapterGroup& g) { return QStringLiteral("group \"%1\" %2").arg(g.part, lines(g.chapters)); }

// A part shows its name, then its groups in braces separated by "; ". A part with no groups gives
// {}.
QString summary(const Part& p)
{
    QStringList groups;
    for (const ChapterGroup& g : p.part2)
        groups << summary(g);
    return QStringLiteral("part \"%1\" {%2}").arg(p.part, groups.join(QStringLiteral("; ")));
}

// Same nesting one level up. For example, book B with part p holding group g of chapters 1 and 2
// gives book "B" {part "p" {group "g" ["1","2"]}}.
QString summary(const Book& b)
{
    QStringList parts;
    for (const Part& p : b.part1)
        parts << summary(p);
    return QStringLiteral("book \"%1\" {%2}").arg(b.book, parts.join(QStringLiteral("; ")));
}

// Only slokano and the resulting lines appear, so chaptno and the other verse keys are checked
// only through whether conversion fails.
QString summary(const Shloka& s) { return QStringLiteral("sloka \"%1\" %2").arg(s.slokano, lines(s.sparts)); }

QString summary(const DictionaryEntry& e)
{
    return QStringLiteral("entry \"%1\" \"%2\" \"%3\"").arg(e.word, e.dict, e.meaning);
}

// Turns either outcome into text: a built record gives its summary, and a ContentError gives
// "fails: " plus its text. This lets each row expect either result in one column. Only
// ContentError is caught, so any other exception escapes and fails the test.
template <typename Record> QString convert(const JsonValue& json)
{
    try {
        return summary(Record::fromJson(json));
    } catch (const ContentError& error) {
        return QStringLiteral("fails: ") + error.text();
    }
}

}

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    // Columns: the record type name, the raw JSON bytes, and the full expected summary or failure
    // message.
    void conversions_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        // Books, parts and chapter groups.
        const QByteArray goodGroup = "{\"part\":\"g\",\"chapters\":[\"1\",\"2\"]}";
        // The unknown key "x" is ignored rather than rejected.
        QTest::newRow("book") << "Book"
                              << "{\"book\":\"B\",\"part1\":[{\"part\":\"p\",\"part2\":[" + goodGroup + "]}],\"x\":1}"
                              << "book \"B\" {part \"p\" {group \"g\" [\"1\",\"2\"]}}";
        QTest::newRow("book without parts") << "Book" << QByteArray("{\"book\":\"B\",\"part1\":[]}") << "book \"B\" {}";
        // A book's name is required: missing and null both fail, and the message names which. A
        // part's or group's name, by contrast, defaults to empty.
        QTest::newRow("book without name") << "Book" << QByteArray("{\"part1\":[]}")
                                           << "fails: \"book\" should be text but is missing";
        QTest::newRow("book name null") << "Book" << QByteArray("{\"book\":null,\"part1\":[]}")
                                        << "fails: \"book\" should be text but is null";
        QTest::newRow("book without part1") << "Book" << QByteArray("{\"book\":\"B\"}")
                                            << "fails: \"part1\" should be a list but is missing";
        QTest::newRow("book part1 a string") << "Book" << QByteArray("{\"book\":\"B\",\"part1\":\"p\"}")
                                             << "fails: \"part1\" should be a list but is text";
        // The message says what the value should be and what it is; a JSON integer is reported as
        // "a whole number".
        QTest::newRow("book with a part that is not an object")
            << "Book" << QByteArray("{\"book\":\"B\",\"part1\":[7]}")
            << "fails: a part should be an object but is a whole number";
        // One bad group fails the whole book even though a valid group comes first. The message is
        // the group's own, with no book or part path added.
        QTest::newRow("book with one bad group")
            << "Book"
            << "{\"book\":\"B\",\"part1\":[{\"part2\":[" + goodGroup + ",{\"chapters\":5}]}]}"
            << "fails: \"chapters\" should be a list but is a whole number";
        QTest::newRow("book is a list") << "Book" << QByteArray("[]")
                                        << "fails: a book should be an object but is a list";
        // A part with no "part" key gets an empty name.
        QTest::newRow("part without name") << "Part"
                                           << "{\"part2\":[" + goodGroup + "]}"
                                           << "part \"\" {group \"g\" [\"1\",\"2\"]}";
        QTest::newRow("part without part2") << "Part" << QByteArray("{\"part\":\"p\"}")
                                            << "fails: \"part2\" should be a list but is missing";
        QTest::newRow("part name a number") << "Part" << QByteArray("{\"part\":1,\"part2\":[]}")
                                            << "fails: \"part\" should be text but is a whole number";
        // A group's name may be missing or null; both give an empty name.
        QTest::newRow("group without name")
            << "ChapterGroup" << QByteArray("{\"chapters\":[\"a\"]}") << "group \"\" [\"a\"]";
        QTest::newRow("group name null") << "ChapterGroup" << QByteArray("{\"part\":null,\"chapters\":[]}")
                                         << "group \"\" []";
        QTest::newRow("group chapters a number") << "ChapterGroup" << QByteArray("{\"chapters\":3}")
                                                 << "fails: \"chapters\" should be a list but is a whole number";
        // Errors inside a list give the zero-based position: the second chapter, 2, is "element
        // 1".
        QTest::newRow("group chapter that is a number")
            << "ChapterGroup" << QByteArray("{\"chapters\":[\"1\",2]}")
            << "fails: element 1 of \"chapters\" should be text but is a whole number";
        QTest::newRow("group without chapters") << "ChapterGroup" << QByteArray("{\"part\":\"g\"}")
                                                << "fails: \"chapters\" should be a list but is missing";

        // Verses.
        const QByteArray ids = "\"chaptno\":\"1\",\"slokano\":\"5\"";
        // When spart is text it wins: it is split on '#' and sparts is not looked at, even though
        // 7 would fail as a list.
        QTest::newRow("spart split, sparts never read") << "Shloka"
                                                        << "{" + ids + ",\"spart\":\"a#b\",\"sparts\":7}"
                                                        << "sloka \"5\" [\"a\",\"b\"]";
        // Splitting keeps empty pieces: "#a##b#" has four separators, so five lines, three of them
        // empty.
        QTest::newRow("spart keeps empty pieces") << "Shloka"
                                                  << "{" + ids + ",\"spart\":\"#a##b#\"}"
                                                  << "sloka \"5\" [\"\",\"a\",\"\",\"b\",\"\"]";
        // An empty spart gives one empty line, not an empty list.
        QTest::newRow("empty spart: one empty line") << "Shloka"
                                                     << "{" + ids + ",\"spart\":\"\"}"
                                                     << "sloka \"5\" [\"\"]";
        // sparts is used as given, with no splitting on '#', and only when spart is absent or
        // null.
        QTest::newRow("sparts when spart is absent") << "Shloka"
                                                     << "{" + ids + ",\"sparts\":[\"x#y\",\"z\"]}"
                                                     << "sloka \"5\" [\"x#y\",\"z\"]";
        QTest::newRow("sparts when spart is null") << "Shloka"
                                                   << "{" + ids + ",\"spart\":null,\"sparts\":[\"x\"]}"
                                                   << "sloka \"5\" [\"x\"]";
        // With neither key, or with sparts null, the verse has no lines.
        QTest::newRow("neither spart nor sparts") << "Shloka"
                                                  << "{" + ids + "}"
                                                  << "sloka \"5\" []";
        QTest::newRow("sparts null") << "Shloka"
                                     << "{" + ids + ",\"sparts\":null}"
                                     << "sloka \"5\" []";
        QTest::newRow("spart a number") << "Shloka"
                                        << "{" + ids + ",\"spart\":1}"
                                        << "fails: \"spart\" should be text but is a whole number";
        QTest::newRow("sparts a string") << "Shloka"
                                         << "{" + ids + ",\"sparts\":\"a\"}"
                                         << "fails: \"sparts\" should be a list but is text";
        // A fractional value is reported as "a number", as distinct from "a whole number" for
        // integers.
        QTest::newRow("sparts with a number")
            << "Shloka"
            << "{" + ids + ",\"sparts\":[\"a\",1.5]}"
            << "fails: element 1 of \"sparts\" should be text but is a number";
        // These extra keys are accepted as text or null, and an unlisted key such as "other" is
        // ignored whatever its type. The rows below show each of the extra keys failing when given
        // another type.
        QTest::newRow("tested-only keys as strings") << "Shloka"
                                                     << "{" + ids
                + ",\"_id\":\"x\",\"spart1\":\"s1\",\"spart2\":\"s2\",\"book\":\"B\",\"part1\":\"p\",\"part2\":null,"
                  "\"other\":[1]}"
                                                     << "sloka \"5\" []";
        QTest::newRow("without chaptno") << "Shloka" << QByteArray("{\"slokano\":\"5\"}")
                                         << "fails: \"chaptno\" should be text but is missing";
        QTest::newRow("chaptno a number") << "Shloka" << QByteArray("{\"chaptno\":1,\"slokano\":\"5\"}")
                                          << "fails: \"chaptno\" should be text but is a whole number";
        QTest::newRow("slokano a number") << "Shloka" << QByteArray("{\"chaptno\":\"1\",\"slokano\":5}")
                                          << "fails: \"slokano\" should be text but is a whole number";
        QTest::newRow("without slokano") << "Shloka" << QByteArray("{\"chaptno\":\"1\"}")
                                         << "fails: \"slokano\" should be text but is missing";
        QTest::newRow("part1 an array") << "Shloka"
                                        << "{" + ids + ",\"part1\":[]}"
                                        << "fails: \"part1\" should be text but is a list";
        QTest::newRow("_id a number") << "Shloka"
                                      << "{" + ids + ",\"_id\":12}"
                                      << "fails: \"_id\" should be text but is a whole number";
        QTest::newRow("book a map") << "Shloka"
                                    << "{" + ids + ",\"book\":{}}"
                                    << "fails: \"book\" should be text but is an object";
        // A boolean is reported by its value, here "true".
        QTest::newRow("spart2 a bool") << "Shloka"
                                       << "{" + ids + ",\"spart2\":true}"
                                       << "fails: \"spart2\" should be text but is true";
        QTest::newRow("verse is a string")
            << "Shloka" << QByteArray("\"x\"") << "fails: a verse should be an object but is text";

        // Dictionary entries.
        QTest::newRow("entry") << "DictionaryEntry"
                               << QByteArray(
                                      "{\"Word\":\"धर्म\",\"DICT\":\"MW\",\"Meaning\":\"law &amp; order\",\"x\":1}")
                               << "entry \"धर्म\" \"MW\" \"law &amp; order\"";
        // Every dictionary field is optional: absent and null both give empty text, but a wrongly
        // typed field still fails. As the row above shows, meaning text is kept exactly as given,
        // "&amp;" included.
        QTest::newRow("empty entry") << "DictionaryEntry" << QByteArray("{}") << "entry \"\" \"\" \"\"";
        QTest::newRow("entry with nulls")
            << "DictionaryEntry" << QByteArray("{\"Word\":null,\"DICT\":null}") << "entry \"\" \"\" \"\"";
        QTest::newRow("entry word a number") << "DictionaryEntry" << QByteArray("{\"Word\":5}")
                                             << "fails: \"Word\" should be text but is a whole number";
        // A top-level value of the wrong kind is described as "a dictionary entry", just as the
        // book and verse rows use "a book" and "a verse".
        QTest::newRow("entry is null") << "DictionaryEntry" << QByteArray("null")
                                       << "fails: a dictionary entry should be an object but is null";
    }

    // Fetches the row and dispatches on the type name to the matching fromJson. The final branch
    // takes every name not listed before it, so the DictionaryEntry rows rely on falling through.
    void conversions()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const JsonValue value = JsonValue::parse(json);
        QString actual;
        if (record == "Book")
            actual = convert<Book>(value);
        else if (record == "Part")
            actual = convert<Part>(value);
        else if (record == "ChapterGroup")
            actual = convert<ChapterGroup>(value);
        else if (record == "Shloka")
            actual = convert<Shloka>(value);
        else
            actual = convert<DictionaryEntry>(value);
        QCOMPARE(actual, expected);
    }

    // Inserting a slokano already present replaces that verse's lines but keeps its first
    // position. "1" is inserted again after "2", yet it still comes first and now holds c and d. A
    // verse with no lines still counts, so size is 3.
    void collectionKeepsFirstPositionAndLastContent()
    {
        ShlokaCollection c;
        c.insert({ "1", { "a" } });
        c.insert({ "2", { "b" } });
        c.insert({ "1", { "c", "d" } });
        c.insert({ "3", {} });
        QCOMPARE(c.size(), 3);
        QStringList order;
        for (const Shloka& s : c.values())
            order << s.slokano;
        QCOMPARE(order, (QStringList { "1", "2", "3" }));
        // find gives something that tests false when nothing matches, so it is checked before its
        // lines are read.
        QVERIFY(c.find("1"));
        QCOMPARE(c.find("1")->sparts, (QStringList { "c", "d" }));
        QCOMPARE(c.find("2")->sparts, QStringList { "b" });
        QVERIFY(!c.find("4"));
        // Lookup compares slokano as text, so "01" does not find "1".
        QVERIFY(!c.find("01"));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
