// The dictionary text routines: HTML character references and the meaning formatter.
#include "content/entity_decoder.h"
#include "content/html_entities_table.h"
#include "content/meaning_formatter.h"

#include <QJSEngine>
#include <QRandomGenerator>
#include <QtTest>

class TestDictionaryText : public QObject {
    Q_OBJECT

private slots:
    void everyNamedReferenceDecodes();
    void decodes_data();
    void decodes();
    void hostileInputStaysLinearAndWhole();
    void formats_data();
    void formats();
    void formatterMatchesEcmaScriptRegexes();
};

static QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Decoding "&" + name for each table row gives its characters: checks the generated table is
// complete and sorted the way the lookup expects.
void TestDictionaryText::everyNamedReferenceDecodes()
{
    QCOMPARE(htmlNamedReferenceCount, std::size_t(2231));
    QCOMPARE(htmlLegacyReferenceCount, std::size_t(106));
    const EntityDecoder decoder;
    std::size_t withoutSemicolon = 0;
    for (const HtmlNamedReference& entry : htmlNamedReferences) {
        const QString name = QString::fromLatin1(entry.name, entry.nameLength);
        const QString text = QString(reinterpret_cast<const QChar*>(entry.text), entry.textLength);
        QCOMPARE(decoder.convert(QLatin1String("&") + name), text);
        if (!name.endsWith(u';'))
            ++withoutSemicolon;
    }
    QCOMPARE(withoutSemicolon, htmlLegacyReferenceCount);
}

void TestDictionaryText::decodes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const QString fffd(QChar(0xFFFD));

    // Named references: longest match, legacy names without ";", case sensitivity.
    QTest::newRow("plain text") << "a b" << "a b";
    QTest::newRow("amp") << "x&amp;y" << "x&y";
    QTest::newRow("legacy without semicolon") << "&amp" << "&";
    QTest::newRow("legacy prefix of a longer run") << "&ampx;" << "&x;";
    QTest::newRow("longest name wins: notin") << "&notin;" << u(u"\u2209");
    QTest::newRow("legacy not when the full name is unknown") << "&notit;" << u(u"\u00ACit;");
    QTest::newRow("copy then letters") << "&copyright" << u(u"\u00A9right");
    QTest::newRow("upper-case legacy") << "&AMP;&LT" << "&<";
    QTest::newRow("case-sensitive name") << "&Amp;&aMP;" << "&Amp;&aMP;";
    QTest::newRow("Aacute vs aacute") << "&Aacute;&aacute;" << u(u"\u00C1\u00E1");
    QTest::newRow("non-legacy needs semicolon") << "&hellip &hellip;" << u(u"&hellip \u2026");
    QTest::newRow("two code points") << "&fjlig;&nvlt;" << u(u"fj<\u20D2");
    QTest::newRow("astral") << "&Afr;" << u(u"\U0001D504");
    QTest::newRow("longest name") << "&CounterClockwiseContourIntegral;" << u(u"\u2233");
    QTest::newRow("longest name without semicolon")
        << "&CounterClockwiseContourIntegral" << "&CounterClockwiseContourIntegral";
    QTest::newRow("long alnum run, legacy prefix") << "&ampABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh;"
                                                   << "&ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh;";
    QTest::newRow("unknown name") << "&bogus; &;" << "&bogus; &;";
    QTest::newRow("lone ampersands") << "& && &" << "& && &";
    QTest::newRow("ampersand at end") << "a&" << "a&";
    QTest::newRow("single pass: named") << "&amp;lt;" << "&lt;";
    QTest::newRow("single pass: numeric") << "&#38;amp;" << "&amp;";
    QTest::newRow("single pass: hex") << "&#x26;#65;" << "&#65;";
    QTest::newRow("unpaired surrogates kept") << u(u"\xD800&amp;\xDC00") << u(u"\xD800&\xDC00");

    // Numeric references.
    QTest::newRow("decimal") << "&#65;&#2325;" << u(u"A\u0915");
    QTest::newRow("hex x and X") << "&#x41;&#X62;&#xFf;" << u(u"Ab\u00FF");
    QTest::newRow("semicolon optional") << "&#65B&#x41g" << "ABAg";
    QTest::newRow("leading zeros") << "&#0000065;&#x00000041;" << "AA";
    QTest::newRow("zero") << "&#0;" << fffd;
    QTest::newRow("surrogates") << "&#xD800;&#xDBFF;&#xDC00;&#57343;" << fffd + fffd + fffd + fffd;
    QTest::newRow("highest code point") << "&#x10FFFF;&#128512;" << u(u"\U0010FFFF\U0001F600");
    QTest::newRow("beyond Unicode") << "&#x110000;&#1114112;" << fffd + fffd;
    QTest::newRow("huge value") << "&#99999999999999999999999999;&#xFFFFFFFFFFFFFFFFFFFF;" << fffd + fffd;
    QTest::newRow("windows-1252 block") << "&#128;&#x82;&#x8A;&#x99;&#x9F;" << u(u"\u20AC\u201A\u0160\u2122\u0178");
    QTest::newRow("unmapped C1 stay") << "&#x81;&#x8D;&#x8F;&#x90;&#x9D;" << u(u"\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("no digits") << "&#;&#x;&#X;&#&#x" << "&#;&#x;&#X;&#&#x";
    QTest::newRow("hex digit after decimal marker") << "&#a;" << "&#a;";
    QTest::newRow("reference after a failed one") << "&#&amp;&#x&lt;" << "&#&&#x<";
}

void TestDictionaryText::decodes()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(EntityDecoder().convert(input), expected);
}

// Inputs that break naive decoders. The loops here finish in well under a second when the
// decoder is linear; a quadratic one takes minutes.
void TestDictionaryText::hostileInputStaysLinearAndWhole()
{
    const EntityDecoder decoder;
    const QString ampHash = QStringLiteral("&#").repeated(512 * 1024);
    QCOMPARE(decoder.convert(ampHash), ampHash);
    const QString amps(1 << 20, u'&');
    QCOMPARE(decoder.convert(amps), amps);
    const QString digits = QLatin1String("&#") + QString(200000, u'9') + QLatin1String(";x");
    QCOMPARE(decoder.convert(digits), QString(QChar(0xFFFD)) + QLatin1String("x"));
    const QString longName = QLatin1String("&") + QString(100000, u'a') + QLatin1String(";");
    QCOMPARE(decoder.convert(longName), longName);

    QCOMPARE(MeaningFormatter::parseMeaning(QStringLiteral(";").repeated(1 << 20)).count(u'\u2022'), 1 << 20);
    const QString dashes = QStringLiteral("-- ").repeated(300000);
    QCOMPARE(MeaningFormatter::parseMeaning(dashes), QString());
    const QString lits = QStringLiteral(" Lit. x").repeated(100000) + QLatin1String(";");
    QCOMPARE(MeaningFormatter::parseMeaning(lits).count(u(u"\U0001F4D6")), 1);
}

void TestDictionaryText::formats_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("expected");

    QTest::newRow("worked example") << "to go;  to move | Lit. going; walking -- (2) a way"
                                    << u(u"🔹 to go\n•  to move \n• \n  📖 Lit. going\n• \n walking\n\n🔹 (2) a way");
    QTest::newRow("pieces") << "one -- two --- three" << u(u"🔹 one\n\n🔹 two\n\n🔹 three");
    QTest::newRow("single dash does not split") << "a - b -c" << u(u"🔹 a - b -c");
    QTest::newRow("dashes without spaces split") << "a--b" << u(u"🔹 a\n\n🔹 b");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only dashes and white space") << " -- \n---  ----\t" << "";
    QTest::newRow("no separator") << "  to   go\t\tfar \n" << u(u"🔹 to go far");
    QTest::newRow("Lit. without semicolon") << "see Lit. going on" << u(u"🔹 see Lit. going on");
    QTest::newRow("Lit. directly before semicolon") << "Lit. ;x" << u(u"🔹 Lit. \n• x");
    QTest::newRow("lit is case-sensitive") << "lit. a; b" << u(u"🔹 lit. a\n•  b");
    QTest::newRow("Lit. inside a word") << "xLit. a;" << u(u"🔹 x\n  📖 Lit. a\n•");
    QTest::newRow("two glosses") << "Lit. a; Lit. b;" << u(u"🔹 📖 Lit. a\n• \n\n  📖 Lit. b\n•");
    QTest::newRow("gloss spans a bar") << "Lit. a | b; c" << u(u"🔹 📖 Lit. a \n•  b\n• \n c");
    QTest::newRow("gloss spans a dash run") << "Lit. a -- b; c" << u(u"🔹 📖 Lit. a\n\n🔹 b\n• \n c");
    QTest::newRow("gloss spans a line break") << "x\nLit. a\nb; c" << u(u"🔹 x\n  📖 Lit. a b\n• \n c");
    QTest::newRow("separator before dashes") << "a; -- b" << u(u"🔹 a\n•\n\n🔹 b");
    QTest::newRow("encoded ampersand decoded once") << "&amp;lt;" << u(u"🔹 &lt\n•");
    QTest::newRow("encoded semicolon separates") << "a&#59;b" << u(u"🔹 a\n• b");
    QTest::newRow("encoded bar separates") << "a&#124;b&verbar;c" << u(u"🔹 a\n• b\n• c");
    QTest::newRow("encoded white space collapses") << "a&nbsp;&#x3000; b&NewLine;" << u(u"🔹 a b");
    QTest::newRow("ECMAScript white space") << u(u"a\u2028\u2029\uFEFF\u1680\u205F\u202F\u200A\u000Bb")
                                            << u(u"🔹 a b");
    QTest::newRow("not white space") << u(u"\u0085a\u200Bb\u180E") << u(u"🔹 \u0085a\u200Bb\u180E");
}

void TestDictionaryText::formats()
{
    QFETCH(QString, meaning);
    QFETCH(QString, expected);
    QCOMPARE(MeaningFormatter::parseMeaning(meaning), expected);
}

// Steps 2 to 8 against a JavaScript engine's own regular expressions, on random texts made
// of the characters that matter. "\s" is spelt out so the comparison does not depend on the
// engine's Unicode version.
void TestDictionaryText::formatterMatchesEcmaScriptRegexes()
{
    QJSEngine engine;
    static const char* referenceSource = R"JS(
        (function (text) {
            var ws = "[\\t\\n\\v\\f\\r \\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff]";
            var trim = function (s) { return s.replace(new RegExp("^" + ws + "+|" + ws + "+$", "g"), ""); };
            text = text.replace(new RegExp(ws + "+", "g"), " ");
            text = text.replace(new RegExp("(" + ws + "*Lit\\. [^;]+;)", "g"),
                                function (m) { return "\n  \uD83D\uDCD6 " + trim(m) + "\n"; });
            text = text.replace(/;/g, "\n\u2022 ");
            text = text.replace(/\|/g, "\n\u2022 ");
            var out = "";
            text.split(new RegExp(ws + "*-{2,}" + ws + "*")).forEach(function (piece) {
                piece = trim(piece);
                if (piece.length > 0) out += "\uD83D\uDD39 " + piece + "\n\n";
            });
            return trim(out);
        }))JS";
    const QJSValue reference = engine.evaluate(QString::fromUtf8(referenceSource));
    QVERIFY2(reference.isCallable(), qPrintable(reference.toString()));

    const QString alphabet = u(u" \n\u00A0\u3000\u2028\uFEFF\u200B--;|Lit. Lixa.");
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = random->bounded(40);
        for (int i = 0; i < length; ++i) {
            if (random->bounded(6) == 0)
                text += QLatin1String("Lit. ");
            else
                text += alphabet.at(random->bounded(alphabet.size()));
        }
        const QString expected = reference.call({ text }).toString();
        QCOMPARE(MeaningFormatter::parseMeaning(text), expected);
    }
}

QTEST_MAIN(TestDictionaryText)
#include "tst_dictionary_text.moc"
