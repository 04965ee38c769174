// Meanings as their dictionaries wrote them, through a safe subset, in pieces of bounded length.

#include "lexicon/meaning_markup.h"
#include "state/dictionary_lookup.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

// Runs MeaningMarkup::render over table rows for tags and links, over a multi-megabyte meaning cut
// into bounded pieces, and checks the first-part limit of DictionaryLookup::entryMap; the slots
// share no state.
class TestMeaningMarkup : public QObject {
    Q_OBJECT
private slots:
    void safeSubset_data();
    void safeSubset();
    void links_data();
    void links();
    void piecesAreBoundedAndBalanced();
    void entryMapShowsAFirstPart();
};

// Each row expects exactly one piece, so every input here stays under render's default piece
// length.
void TestMeaningMarkup::safeSubset_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("plain");
    // Tag names match regardless of case and self-closing forms are normalised, so BR/ becomes br;
    // each br becomes a newline in the plain text.
    QTest::newRow("emphasis and breaks kept") << "<b>law</b>, duty<br>virtue<BR/>merit"
                                              << "<b>law</b>, duty<br>virtue<br>merit"
                                              << "law, duty\nvirtue\nmerit";
    QTest::newRow("strong and em as b and i") << "<strong>a</strong> <em>b</em> <sup>2</sup><sub>x</sub>"
                                              << "<b>a</b> <i>b</i> <sup>2</sup><sub>x</sub>"
                                              << "a b 2x";
    // An input newline becomes br in the shown form but stays a newline in plain; the leading
    // spaces survive in both.
    QTest::newRow("plain text line breaks") << "first line\n  indented second"
                                            << "first line<br>  indented second"
                                            << "first line\n  indented second";
    // Entities are decoded before the text is escaped again, so &amp;amp; stays &amp;amp; when
    // shown and becomes &amp; in plain.
    QTest::newRow("entities decoded, text escaped again") << "a &lt;b&gt; &amp;amp; &#x915; <i>x</i>"
                                                          << "a &lt;b&gt; &amp;amp; क <i>x</i>"
                                                          << "a <b> &amp; क x";
    QTest::newRow("image never loaded") << "see <img src=\"http://host/x.png\">here<i>!</i>"
                                        << "see here<i>!</i>"
                                        << "see here!";
    QTest::newRow("unknown tags dropped, text kept")
        << "<span style=\"color:red\">red</span> <font size=9>big</font> <k>key</k><i>i</i>"
        << "red big key<i>i</i>"
        << "red big keyi";
    // Unlike other unknown tags, style and script lose their content too, leaving only a, b and
    // the italic c.
    QTest::newRow("script and style dropped with their text") << "<style>p{}</style>a<script>alert(1)</script>b<i>c</i>"
                                                              << "ab<i>c</i>"
                                                              << "abc";
    // Each paragraph or div end becomes br, so the closing div still gives a break before the
    // italic x.
    QTest::newRow("paragraphs as line breaks") << "<p>one</p><p>two</p><div>three</div><i>x</i>"
                                               << "one<br>two<br>three<br><i>x</i>"
                                               << "one\ntwo\nthree\nx";
    // The b is closed while i is still open, so the output closes i, then b, and reopens i for the
    // rest. The stray closing sub and the trailing br are dropped.
    QTest::newRow("unclosed tags closed, stray closes ignored") << "<b>bold <i>both</b> after</i></sub><br>"
                                                                << "<b>bold <i>both</i></b><i> after</i>"
                                                                << "bold both after";
    // A < that does not begin a tag is kept as text and escaped as &lt; in the shown form.
    QTest::newRow("a lone < is text") << "1 < 2 and <b>b</b>"
                                      << "1 &lt; 2 and <b>b</b>"
                                      << "1 < 2 and b";
    // Without any markup, the senses separated by semicolons are laid out as lines: the first gets
    // one marker and the second a bullet, joined by br when shown and by a newline in plain.
    QTest::newRow("without markup: the reading layout")
        << "to go; to move" << QString::fromUtf8("🔹 to go<br>•  to move") << QString::fromUtf8("🔹 to go\n•  to move");
}

// The whole piece list must equal a single expected piece, and the plain text is compared
// separately.
void TestMeaningMarkup::safeSubset()
{
    QFETCH(QString, meaning);
    QFETCH(QString, shown);
    QFETCH(QString, plain);
    const MeaningMarkup::Shown result = MeaningMarkup::render(meaning);
    QCOMPARE(result.pieces, QStringList { shown });
    QCOMPARE(result.plain, plain);
}

// https, http and bword links stay anchors, while javascript and file links keep only their text.
void TestMeaningMarkup::links_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("shown");
    QTest::newRow("https kept") << "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>"
                                << "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>";
    // A single-quoted href is rewritten with double quotes.
    QTest::newRow("http, single quotes") << "<a href='http://example.org/'>x</a>"
                                         << "<a href=\"http://example.org/\">x</a>";
    QTest::newRow("cross-reference") << "see <a href=\"bword://deva\">deva</a>"
                                     << "see <a href=\"bword://deva\">deva</a>";
    QTest::newRow("javascript shown as text") << "<a href=\"javascript:alert(1)\">run</a>"
                                              << "run";
    QTest::newRow("file shown as text") << "<a href=\"file:///etc/passwd\">f</a>"
                                        << "f";
    // The double quote inside the single-quoted href is percent-encoded as %22, so it cannot end
    // the rewritten attribute early.
    QTest::newRow("quote in the address cannot escape") << "<a href='https://e.org/\"onclick=x'>q</a>"
                                                        << "<a href=\"https://e.org/%22onclick=x\">q</a>";
}

void TestMeaningMarkup::links()
{
    QFETCH(QString, meaning);
    QFETCH(QString, shown);
    QCOMPARE(MeaningMarkup::render(meaning).pieces, QStringList { shown });
}

// Renders about five million characters with a 6000-character limit, checks every piece for size
// and tag nesting, then checks that no x and no sense label is lost across the pieces.
void TestMeaningMarkup::piecesAreBoundedAndBalanced()
{
    // Five megabytes: bold runs across piece ends, long words, breaks.
    QString meaning;
    // The reserve exceeds the 5,000,000 target because the last sense pushes the size past it;
    // each sense adds roughly 375 characters, so about 13,000 are built.
    meaning.reserve(5'300'000);
    int n = 0;
    while (meaning.size() < 5'000'000) {
        meaning += QStringLiteral("<b>sense %1</b> of the word, with <i>an example running on ").arg(++n);
        meaning += QString(300, QChar(u'x'));
        meaning += QStringLiteral(" and more</i>;<br>");
    }
    QElapsedTimer timer;
    timer.start();
    const MeaningMarkup::Shown shown = MeaningMarkup::render(meaning, 6000);
    // The time is only logged, never asserted.
    qInfo("5 MB meaning rendered in %lld ms, %lld pieces", timer.elapsed(), qint64(shown.pieces.size()));
    // Five million characters in pieces of at most about 7500 characters need well over 500
    // pieces.
    QVERIFY(shown.pieces.size() > 500);
    // Captures whether the tag is a closing one and its lowercase name; attributes are skipped.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z]+)[^>]*>"));
    QString joinedText;
    for (const QString& piece : shown.pieces) {
        // The allowed slack beyond the limit is a quarter plus 64, so 6000 + 1500 + 64 = 7564
        // characters at most.
        QVERIFY2(piece.size() <= 6000 + 6000 / 4 + 64, qPrintable(QString::number(piece.size())));
        // Every tag opened in a piece is closed in it.
        QStringList open;
        for (auto match = tag.globalMatch(piece); match.hasNext();) {
            const auto m = match.next();
            // br has no closing tag, so it is not tracked.
            if (m.captured(2) == u"br")
                continue;
            if (m.captured(1).isEmpty()) {
                open << m.captured(2);
            } else {
                QVERIFY(!open.isEmpty());
                // Each close must match the most recently opened tag, which checks nesting as well
                // as count.
                QCOMPARE(open.takeLast(), m.captured(2));
            }
        }
        QVERIFY2(open.isEmpty(), qPrintable(open.join(',')));
    }
    // Nothing is lost between the pieces.
    QCOMPARE(shown.plain.count(u'x'), meaning.count(u'x'));
    // n is the number of senses built, so each sense label must appear once in the plain text.
    QCOMPARE(shown.plain.count(QStringLiteral("sense ")), n);
}

// A meaning of about 200,000 characters must be offered as a first part of pieces, with the rest
// kept and the raw text copied unchanged.
void TestMeaningMarkup::entryMapShowsAFirstPart()
{
    const QString meaning = QStringLiteral("<i>long</i> ") + QString(200'000, QChar(u'y')) + QStringLiteral("\nend");
    // The entry is given as word, dictionary and meaning, in the order copyText reflects below.
    const QVariantMap map = DictionaryLookup::entryMap({ "w", "D", meaning });
    const QStringList pieces = map.value("pieces").toStringList();
    const int first = map.value("firstPieces").toInt();
    // At least one piece must be in the first part, but not all of them, since the meaning is far
    // longer than that part.
    QVERIFY(first >= 1 && first < pieces.size());
    qsizetype shown = 0;
    for (int i = 0; i < first; ++i)
        shown += pieces[i].size();
    // The first part may pass firstPartLength by at most 8000 characters.
    QVERIFY(shown <= DictionaryLookup::firstPartLength + 8000);
    // The closing newline and end reach the last piece, so nothing is cut from the tail.
    QVERIFY(pieces.last().endsWith("end"));
    // copyText carries the raw meaning, markup included, not the rendered form.
    QCOMPARE(map.value("copyText").toString(), "Dictionary: D\nMeaning: " + meaning);
}

QTEST_GUILESS_MAIN(TestMeaningMarkup)
#include "tst_meaning_markup.moc"
