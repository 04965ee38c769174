/*
 * Checks the JSON reader against fixture files and hand-written documents. Fixtures named n_* must
 * be refused with the reader's invalid-JSON prefix, and those named y_* must parse. Further slots
 * pin down the nesting limit, 64-bit and oversized numbers, string escapes, object key order, the
 * plain and compact text forms, QVariant conversion, and values that outlive later parses. Every
 * check goes through JsonValue::parse, and failureOf turns a thrown ContentError into its text, so
 * acceptance and refusal are both compared as strings. Data-driven slots pair a *_data function
 * that fills rows with a body that fetches them by column name.
 */
#include "content/content_error.h"
#include "content/json_fields.h"
#include "content/json_value.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cmath>

class TestJson : public QObject {
    Q_OBJECT

private:
    // A fixture that cannot be opened aborts the whole run with qFatal rather than failing one
    // row, so a missing file is never mistaken for a parse result.
    static QByteArray fixture(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(path));
        return file.readAll();
    }

    static void addFixtureRows(const QString& prefix)
    {
        QTest::addColumn<QString>("path");
        // QUILLORAS_TEST_DATA is a string literal defined by the build, joined with "/json" at
        // compile time.
        const QDir dir(QStringLiteral(QUILLORAS_TEST_DATA "/json"));
        // Only plain files matching the prefix are listed, sorted by name, so rows keep a stable
        // order from run to run.
        const QStringList names = dir.entryList({ prefix + QStringLiteral("*.json") }, QDir::Files, QDir::Name);
        // With a wrong folder the slot would otherwise get zero rows and pass without checking
        // anything; more than ten files are expected.
        QVERIFY2(names.size() > 10, "the JSON fixtures are missing");
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    // Parses and returns the failure text, or "" when the document was accepted.
    static QString failureOf(const QByteArray& utf8)
    {
        try {
            JsonValue::parse(utf8);
        } catch (const ContentError& error) {
            // Only ContentError is caught; any other exception type escapes and fails the slot as
            // an error.
            return error.text();
        }
        // An empty QString means the document was accepted; callers test isEmpty().
        return {};
    }

    // Gives depth '[' followed by depth ']', for example nested(3) is "[[[]]]", 2 * depth bytes in
    // all.
    static QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

private slots:
    void rejectsMalformedDocuments_data() { addFixtureRows(QStringLiteral("n_")); }
    void rejectsMalformedDocuments()
    {
        QFETCH(QString, path);
        const QByteArray body = fixture(path);
        const QString failure = failureOf(body);
        // The prefix shows the refusal came from the JSON reader itself, and the path in the
        // message names the fixture that broke.
        QVERIFY2(failure.startsWith(QStringLiteral("The document is not valid JSON: ")), qPrintable(path + " gave: " + failure));
        // The same document read in place (with the padding allocated) fails the same way.
        QByteArray padded = body;
        // The whole failure text is compared, not just its presence, so the byte offset inside the
        // message must not shift because of the added padding.
        JsonValue::reservePadding(padded);
        QCOMPARE(failureOf(padded), failure);
    }

    void acceptsWellFormedDocuments_data() { addFixtureRows(QStringLiteral("y_")); }
    void acceptsWellFormedDocuments()
    {
        QFETCH(QString, path);
        const QString failure = failureOf(fixture(path));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void depthLimit()
    {
        // Exactly maxDepth levels parse. With the 512 the message names, nested(513) has its
        // opening brackets at bytes 0 to 512, and the one at byte 512 is the first too deep.
        QVERIFY(failureOf(nested(JsonValue::maxDepth)).isEmpty());
        QCOMPARE(failureOf(nested(JsonValue::maxDepth + 1)),
            QStringLiteral("The document is not valid JSON: lists and objects nested deeper than 512 levels at byte 512"));
        // Far beyond the limit: a clean failure, not a stack overflow.
        QVERIFY(!failureOf(nested(1000000)).isEmpty());
        // Objects are nested here, not lists, 100000 levels of {"a": closed by as many braces, so
        // the object path hits the same limit.
        QByteArray objects;
        for (int i = 0; i < 100000; ++i)
            objects += "{\"a\":";
        objects += "1" + QByteArray(100000, '}');
        QVERIFY(!failureOf(objects).isEmpty());

        // Walks down the first element of each list. QList::value(0) on the innermost empty list
        // returns a default JsonValue, which ends the loop, so depth counts lists only.
        JsonValue deepest = JsonValue::parse(nested(JsonValue::maxDepth));
        int depth = 0;
        while (deepest.isArray()) {
            ++depth;
            deepest = deepest.elements().value(0);
        }
        QCOMPARE(depth, JsonValue::maxDepth);
    }

    void integers()
    {
        // qint64 max and min, 2^64 - 1, which fits no qint64, and negative and positive zero.
        const JsonValue v = JsonValue::parse("[9223372036854775807,-9223372036854775808,18446744073709551615,-0,0]");
        const QList<JsonValue>& e = v.elements();
        QVERIFY(e[0].isInt());
        QCOMPARE(e[0].toInt(), std::numeric_limits<qint64>::max());
        QCOMPARE(e[1].toInt(), std::numeric_limits<qint64>::min());
        // Beyond qint64 but within 64 bits: a number that keeps its digits.
        QVERIFY(e[2].isDouble());
        // Both sides are the same literal rounded to a double, so the comparison is exact even
        // though the value is not.
        QCOMPARE(e[2].toDouble(), 18446744073709551615.0);
        QCOMPARE(e[2].textForm(), QStringLiteral("18446744073709551615"));
        // "-0" stays a whole number rather than turning into a double.
        QVERIFY(e[3].isInt() && e[4].isInt());
    }

    void strings()
    {
        // Devanagari by escape, a surrogate pair that must join into one character (four bytes in
        // UTF-8), an escaped U+0000 that must not end the string, and the escaped solidus.
        const JsonValue v = JsonValue::parse(R"(["\u0915\u0943\u0937\u094d\u0923","\uD834\uDD1E","a\u0000b","\/"])");
        QCOMPARE(v.elements()[0].toString(), QStringLiteral("कृष्ण"));
        QCOMPARE(v.elements()[1].toString(), QString::fromUtf8("\xf0\x9d\x84\x9e"));
        QCOMPARE(v.elements()[2].toString(), QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
        QCOMPARE(v.elements()[3].toString(), QStringLiteral("/"));
    }

    void objects()
    {
        // "z" appears twice, at the start and at the end.
        const JsonValue v = JsonValue::parse(R"({"z":1,"a":null,"m":2,"z":3})");
        QStringList keys;
        for (const auto& m : v.members())
            keys << m.first;
        // members() keeps every pair in document order, the repeated key included.
        QCOMPARE(keys, (QStringList { "z", "a", "m", "z" }));
        QCOMPARE(v.value("z").toInt(), 3); // the last of a repeated key
        QVERIFY(v.contains("a") && v.value("a").isNull());
        // A missing key and a stored null both read as null; only contains() tells them apart.
        QVERIFY(!v.contains("b") && v.value("b").isNull());
        QCOMPARE(v.value("b").textForm(), QStringLiteral("null"));
        // Object access on a non-object is empty, not a failure.
        QVERIFY(JsonValue::fromInt(1).value("z").isNull());
        QCOMPARE(JsonValue::fromInt(1).size(), 0);
    }

    void textForms_data()
    {
        // textForm is the value as plain text (strings unquoted); jsonText is the compact JSON
        // written back.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("textForm");
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<QString>("described"); // as failure texts describe it

        QTest::newRow("string") << QByteArray(R"("धर्म")") << "धर्म"
                                << "\"धर्म\""
                                << "text";
        QTest::newRow("escaped string") << QByteArray("\"a\\\"b\\\\c\\nd\\u0001\"") << "a\"b\\c\nd\x01"
                                        << "\"a\\\"b\\\\c\\nd\\u0001\""
                                        << "text";
        QTest::newRow("integer") << QByteArray("3") << "3"
                                 << "3"
                                 << "a whole number";
        QTest::newRow("negative integer") << QByteArray("-42") << "-42"
                                          << "-42"
                                          << "a whole number";
        // A fraction part makes a number even when it is whole: "3.0" is described as "a number",
        // not "a whole number".
        QTest::newRow("integral double") << QByteArray("3.0") << "3.0"
                                         << "3.0"
                                         << "a number";
        QTest::newRow("fraction") << QByteArray("0.1") << "0.1"
                                  << "0.1"
                                  << "a number";
        // A number that fits a double is rewritten, 1E21 becoming 1e+21, while 1e2 becomes 100.0.
        QTest::newRow("exponent") << QByteArray("1E21") << "1e+21"
                                  << "1e+21"
                                  << "a number";
        QTest::newRow("hundred") << QByteArray("1e2") << "100.0"
                                 << "100.0"
                                 << "a number";
        QTest::newRow("between 2^63 and 2^64") << QByteArray("12345678901234567890") << "12345678901234567890"
                                               << "12345678901234567890"
                                               << "a number";
        QTest::newRow("beyond 64 bits") << QByteArray("-123456789012345678901234567890")
                                        << "-123456789012345678901234567890"
                                        << "-123456789012345678901234567890"
                                        << "a number";
        // 1e400 fits no double, so it keeps its digits as written instead of being rewritten.
        QTest::newRow("beyond a double") << QByteArray("1e400") << "1e400"
                                         << "1e400"
                                         << "a number";
        QTest::newRow("null") << QByteArray("null") << "null"
                              << "null"
                              << "null";
        QTest::newRow("true") << QByteArray("true") << "true"
                              << "true"
                              << "true";
        QTest::newRow("array") << QByteArray(R"([ 1 , "a" , [ ] , { } ])") << R"([1,"a",[],{}])"
                               << R"([1,"a",[],{}])"
                               << "a list";
        QTest::newRow("object keeps order")
            << QByteArray(R"({ "z" : 1 , "a" : [ true , null ] })") << R"({"z":1,"a":[true,null]})"
            << R"({"z":1,"a":[true,null]})"
            << "an object";
    }
    void textForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, textForm);
        QFETCH(QString, jsonText);
        QFETCH(QString, described);
        const JsonValue v = JsonValue::parse(json);
        QCOMPARE(v.textForm(), textForm);
        QCOMPARE(v.toJsonText(), jsonText);
        QCOMPARE(JsonFields::describe(v), described);
        // The compact text reads back as the same value.
        QCOMPARE(JsonValue::parse(v.toJsonText().toUtf8()), v);
    }

    // Numbers no 64-bit integer or double holds do not fail the document; they keep their digits,
    // wherever they stand, and the strings and numbers around them are read as written.
    void numbersBeyondRange()
    {
        const JsonValue v = JsonValue::parse(
            R"({"word":"1e400 x","n":123456789012345678901234567890,"x":[1e400,-1E+999,0.5,"-2"],"m":-99999999999999999999})");
        QCOMPARE(v.value("word").toString(), QStringLiteral("1e400 x"));
        QCOMPARE(v.value("n").textForm(), QStringLiteral("123456789012345678901234567890"));
        // -1E+999 comes back exactly as written, unlike 1E21 in textForms, which fits a double and
        // is normalised.
        QCOMPARE(v.value("x").toJsonText(), QStringLiteral(R"([1e400,-1E+999,0.5,"-2"])"));
        QVERIFY(std::isinf(v.value("x").elements()[0].toDouble()));
        QCOMPARE(v.value("m").textForm(), QStringLiteral("-99999999999999999999"));
        // Twenty nines round to the nearest double, -1e20.
        QCOMPARE(v.value("m").toDouble(), -1e20);
        // A tiny number is read as the nearest double, as before.
        QCOMPARE(JsonValue::parse("[1e-400]").elements()[0].toDouble(), 0.0);
        // A string that begins with U+0000 and "#" stays a string, big numbers or not.
        QCOMPARE(JsonValue::parse(R"(["\u0000#5"])").elements()[0].toString(), QString(QChar(0)) + "#5");
        QCOMPARE(failureOf(R"(["\u0000#5", 1e400])").isEmpty(), false);
        // Broken JSON still fails, with or without big numbers in it.
        QVERIFY(!failureOf("[1e400,]").isEmpty());
        // An unclosed list that ends in a big number is still refused.
        QVERIFY(!failureOf("[123456789012345678901234567890").isEmpty());
    }

    void variants()
    {
        const QVariant v = JsonValue::parse(R"({"n":1,"d":1.5,"s":"x","b":false,"z":null,"l":[1,"a"]})").toVariant();
        const QVariantMap map = v.toMap();
        // Whole numbers become qint64 variants, as the list comparison below also requires.
        QCOMPARE(map.value("n").toLongLong(), 1);
        QCOMPARE(map.value("d").toDouble(), 1.5);
        QCOMPARE(map.value("s").toString(), QStringLiteral("x"));
        // The type id is checked because a false bool would also convert to 0 and pass a value
        // comparison.
        QCOMPARE(map.value("b").typeId(), QMetaType::Bool);
        QVERIFY(map.value("z").isNull());
        QCOMPARE(map.value("l").toList(), (QVariantList { qint64(1), QStringLiteral("a") }));
    }

    void reusedParserLeavesEarlierValuesIntact()
    {
        // Values outlive the parser's buffers: a later parse (also a failing one) must not change them.
        const JsonValue first = JsonValue::parse(R"({"word":"धर्मक्षेत्रे","n":[1,2]})");
        // 20000 strings of 27 bytes each with their comma, about 540 kB, so the later parse works
        // on much larger buffers than the first.
        QByteArray big = "[";
        for (int i = 0; i < 20000; ++i)
            big += "\"xxxxxxxxxxxxxxxxxxxxxxxx\",";
        big += "1]";
        JsonValue::parse(big);
        QVERIFY(!failureOf("[1,").isEmpty());
        // The compact text of the first value, taken after both later parses, must still hold its
        // original strings.
        QCOMPARE(first.toJsonText(), QStringLiteral("{\"word\":\"धर्मक्षेत्रे\",\"n\":[1,2]}"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
