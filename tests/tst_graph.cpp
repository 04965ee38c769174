/*
 * Tests the sentence-graph path from end to end. Anvaya numbers and relation values are parsed
 * first, then built into a SentenceGraph from an analysis list, laid out by GraphLayout, checked
 * by GraphCheck, written as SVG, and finally driven through the provider and exporter the
 * interface uses. Most tests build a synthetic verse with verse(), then compare the graph's nodes,
 * arcs, problem flags or geometry through the text helpers below. The bundled-library test reads
 * every sample analysis.json under the source tree, groups its words by chapter and verse, and
 * holds each verse to the same label and fault checks.
 */
#include "content/json_value.h"
#include "graph/anvaya_number.h"
#include "graph/graph_check.h"
#include "table/graph_exporter.h"
#include "graph/graph_layout.h"
#include "graph/graph_svg_writer.h"
#include "graph/graph_text_measure.h"
#include "graph/relation_parser.h"
#include "graph/sentence_graph.h"
#include "graph/graph_provider.h"
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// One synthetic word: anvaya and relation become the "anvaya_no" and "kaaraka_sambandha" values,
// and an empty text makes verse() name the word "w" plus its list index, so arcs read like
// "w0>w2:relation".
struct Word {
    QString anvaya; // "" leaves the key out
    QString relation;
    QString text = {};
};

// A verse whose words carry the given anvaya numbers and relation values, in list order.
AnalysisList verse(const QList<Word>& words)
{
    // Every element gets the same keys. "morph_in_context" is the text plus "{1}" and
    // "english_meaning" is "m" plus the text, which the provider test reads back as
    // "subject{1}\nmsubject"; the fixed bgcolor is what the SVG test blends.
    AnalysisList list;
    for (qsizetype i = 0; i < words.size(); ++i) {
        std::vector<JsonValue::Member> members;
        const QString text = words[i].text.isEmpty() ? QStringLiteral("w%1").arg(i) : words[i].text;
        members.push_back({ QStringLiteral("word"), JsonValue::fromString(text) });
        members.push_back({ QStringLiteral("bgcolor"), JsonValue::fromString(QStringLiteral("#FFE0B2")) });
        // Leaving the key out, rather than writing an empty string, is how a test gets a word with
        // no anvaya number at all, as the "none" word in nodesFollowProseOrder needs.
        if (!words[i].anvaya.isEmpty())
            members.push_back({ QStringLiteral("anvaya_no"), JsonValue::fromString(words[i].anvaya) });
        members.push_back({ QStringLiteral("kaaraka_sambandha"), JsonValue::fromString(words[i].relation) });
        members.push_back({ QStringLiteral("morph_in_context"), JsonValue::fromString(text + QStringLiteral("{1}")) });
        members.push_back({ QStringLiteral("english_meaning"), JsonValue::fromString(QStringLiteral("m") + text) });
        list << JsonValue::fromObject(std::move(members));
    }
    return list;
}

// The arcs as "dependent>head:relation", naming words by their text.
QStringList arcsOf(const SentenceGraph& graph)
{
    QStringList arcs;
    // Arc ends are indices into nodes(), so the result follows graph.arcs() order and names each
    // end by its node's text.
    for (const SentenceGraph::Arc& arc : graph.arcs())
        arcs << graph.nodes()[arc.from].text + u'>' + graph.nodes()[arc.to].text + u':' + arc.relation;
    return arcs;
}

// Takes a plain function pointer, so only captureless lambdas such as the one in roots() can be
// passed.
QStringList textsOf(const SentenceGraph& graph, bool (*which)(const SentenceGraph::Node&))
{
    QStringList texts;
    for (const SentenceGraph::Node& node : graph.nodes())
        if (which(node))
            texts << node.text;
    return texts;
}

QStringList roots(const SentenceGraph& graph)
{
    return textsOf(graph, [](const SentenceGraph::Node& n) { return n.root; });
}

// No two relation labels share any point, and every label lies on its own arc's run.
void checkLabels(const GraphLayout& layout, const QString& where)
{
    const QList<GraphLayout::ArcShape>& arcs = layout.arcs();
    for (qsizetype a = 0; a < arcs.size(); ++a) {
        // min and max are taken because an arc may run right to left when the head stands before
        // the dependent.
        const double left = std::min(arcs[a].start.x(), arcs[a].end.x());
        const double right = std::max(arcs[a].start.x(), arcs[a].end.x());
        QVERIFY2(arcs[a].label.left() >= left && arcs[a].label.right() <= right,
            qPrintable(where + QStringLiteral(": label %1 is wider than its arc").arg(a)));
        // Every pair is compared once (b starts after a), so n labels cost n(n-1)/2 intersection
        // tests. A failing QVERIFY2 returns from this helper only, but the calling test is still
        // recorded as failed.
        for (qsizetype b = a + 1; b < arcs.size(); ++b)
            QVERIFY2(!arcs[a].label.intersects(arcs[b].label),
                qPrintable(where + QStringLiteral(": labels %1 and %2 meet").arg(a).arg(b)));
    }
}
} // namespace

class TestGraph : public QObject {
    Q_OBJECT

private slots:
    void anvayaNumbersCompareNumberByNumber()
    {
        // Dereferences the parse result unchecked, so this lambda is used only on inputs that must
        // parse.
        const auto n = [](const char* text) { return *AnvayaNumber::parse(QString::fromUtf8(text)); };
        // Numbers compare part by part as integers, so 1.9 comes before 1.10 even though the
        // strings would sort the other way.
        QVERIFY(n("1.9") < n("1.10"));
        QVERIFY(n("1.10") < n("2.1"));
        QVERIFY(n("1") < n("1.1"));
        QVERIFY(n("1.03") == n("1.3"));
        // Surrounding spaces are trimmed and leading zeros dropped, so " 1.03 " and "1.3" share
        // the key "1.3".
        QCOMPARE(n(" 1.03 ").key(), QStringLiteral("1.3"));
        for (const char* bad : { "", " ", "a.1", "1..2", "1.", ".1", "1.x", "1,2", "-", "१.२", "1234567890.1" })
            QVERIFY2(!AnvayaNumber::parse(QString::fromUtf8(bad)), bad);
    }

    void relationValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        // Each parsed relation is flattened to one "name|target" string so a whole row compares as
        // a single list.
        QTest::addColumn<QStringList>("relations"); // "name|target"
        QTest::addColumn<int>("malformed");
        using K = RelationParser::Kind;
        QTest::newRow("one") << "विशेषणम्,1.3" << int(K::Relations) << QStringList { "विशेषणम्|1.3" } << 0;
        QTest::newRow("two") << "कर्ता,1.2;कर्म,1.10" << int(K::Relations) << QStringList { "कर्ता|1.2", "कर्म|1.10" }
                             << 0;
        QTest::newRow("spaces and empty pieces") << " कर्ता , 1.2 ;; " << int(K::Relations)
                                                 << QStringList { "कर्ता|1.2" } << 0;
        // The name and the target are split at the last comma: "a,b,2.1" gives the name "a,b" and
        // the target 2.1.
        QTest::newRow("comma in the name") << "a,b,2.1" << int(K::Relations) << QStringList { "a,b|2.1" } << 0;
        QTest::newRow("dash") << "-" << int(K::NoHead) << QStringList() << 0;
        QTest::newRow("dash with spaces") << " - " << int(K::NoHead) << QStringList() << 0;
        // An empty value and one of separators only are both Empty, while a lone dash is NoHead;
        // neither counts a malformed piece.
        QTest::newRow("empty") << "" << int(K::Empty) << QStringList() << 0;
        QTest::newRow("separators only") << " ; ; " << int(K::Empty) << QStringList() << 0;
        QTest::newRow("no comma") << "कर्ता" << int(K::Unreadable) << QStringList() << 1;
        QTest::newRow("no number") << "कर्ता," << int(K::Unreadable) << QStringList() << 1;
        QTest::newRow("number not a number") << "कर्ता,x.1" << int(K::Unreadable) << QStringList() << 1;
        QTest::newRow("no name") << ",1.2" << int(K::Unreadable) << QStringList() << 1;
        // One readable piece is enough for the kind to stay Relations; the unreadable piece is
        // still counted in malformedPieces.
        QTest::newRow("one good, one bad") << "कर्ता,1.2;junk" << int(K::Relations) << QStringList { "कर्ता|1.2" } << 1;
    }
    void relationValues()
    {
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QStringList, relations);
        QFETCH(int, malformed);
        const RelationParser::Result result = RelationParser::parse(value);
        QCOMPARE(int(result.kind), kind);
        QStringList got;
        for (const auto& relation : result.relations)
            got << relation.name + u'|' + relation.target;
        QCOMPARE(got, relations);
        QCOMPARE(result.malformedPieces, malformed);
    }

    // The first word's value varies; the rest is a small sound verse: w1 is the verb (root), w2 and
    // w3 depend on it.
    void graphOverRelationValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("firstWordArcs");
        QTest::addColumn<uint>("problems");
        QTest::addColumn<bool>("firstIsRoot");
        using G = SentenceGraph;
        // In this fixture 1.3 is w2 and 1.2 is w1, so "विशेषणम्,1.3" should yield the single arc
        // w0>w2.
        QTest::newRow("one relation") << "विशेषणम्,1.3" << QStringList { "w0>w2:विशेषणम्" } << 0u << false;
        QTest::newRow("two relations") << "a,1.2;b,1.3" << QStringList { "w0>w1:a", "w0>w2:b" } << 0u << false;
        QTest::newRow("number no word has") << "a,9.9" << QStringList() << uint(G::UnknownTarget) << false;
        // An unknown target drops only its own piece: the arc to 1.3 is kept while 7 raises
        // UnknownTarget.
        QTest::newRow("one known, one unknown") << "a,1.3;b,7" << QStringList { "w0>w2:a" } << uint(G::UnknownTarget)
                                                << false;
        QTest::newRow("itself") << "a,1.1" << QStringList() << uint(G::SelfTarget) << false;
        // The self check runs on parsed numbers, so 1.01 reads as 1.1 and is still caught.
        QTest::newRow("itself, written 1.01") << "a,1.01" << QStringList() << uint(G::SelfTarget) << false;
        QTest::newRow("dash") << "-" << QStringList() << 0u << false;
        // An empty relation value is a problem, while "-" in the row above is not.
        QTest::newRow("empty") << "" << QStringList() << uint(G::EmptyValue) << false;
        QTest::newRow("unreadable") << "junk" << QStringList() << uint(G::UnreadableValue) << false;
        QTest::newRow("partly unreadable") << "a,1.3;junk" << QStringList { "w0>w2:a" } << uint(G::UnreadableValue)
                                           << false;
    }
    void graphOverRelationValues()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, firstWordArcs);
        QFETCH(uint, problems);
        // w1 is the verb with "-"; w2 and w3 always depend on it, so only w0's arcs vary between
        // rows.
        const SentenceGraph graph = SentenceGraph::fromAnalysis(
            verse({ { "1.1", value }, { "1.2", "-" }, { "1.3", "कर्ता,1.2" }, { "1.4", "कर्म,1.2" } }));
        QCOMPARE(graph.nodes().size(), 4);
        QStringList expected = firstWordArcs;
        expected << "w2>w1:कर्ता" << "w3>w1:कर्म";
        // The first word's arcs are expected ahead of the fixed ones, which places arcs in the
        // order of their dependent words.
        QCOMPARE(arcsOf(graph), expected);
        QCOMPARE(graph.nodes()[0].problems, problems);
        QCOMPARE(graph.nodes()[0].marked(), problems != 0);
        // A problem on w0 must not spread to the words that are otherwise sound.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(graph.nodes()[i].problems, 0u);
        // w0 is never a root here, even in the "dash" row where it has no head and no dependents.
        QCOMPARE(roots(graph), QStringList { "w1" });
        // Each row sets at most one flag, and problemTexts gives one text per set flag, so the
        // count is 0 or 1.
        QCOMPARE(SentenceGraph::problemTexts(problems).size(), problems ? 1 : 0);
    }

    void nodesFollowProseOrder()
    {
        // List order differs from prose order; 1.10 follows 1.9; words without a readable number
        // come last in list order, marked.
        const SentenceGraph graph = SentenceGraph::fromAnalysis(verse({ { "1.10", "-", "ten" }, { "", "-", "none" },
            { "1.9", "a,1.10", "nine" }, { "x", "-", "bad" }, { "1.2", "b,1.10", "two" }, { "2.1", "-", "next" } }));
        // Prose order by number gives 1.2, 1.9, 1.10, 2.1; "none" (no key) and "bad" ("x") follow
        // in list order.
        QCOMPARE(textsOf(graph, [](const SentenceGraph::Node&) { return true; }),
            (QStringList { "two", "nine", "ten", "next", "none", "bad" }));
        QCOMPARE(textsOf(graph, [](const SentenceGraph::Node& n) { return n.marked(); }), (QStringList { "none", "bad" }));
        QCOMPARE(graph.nodes()[4].problems, uint(SentenceGraph::NoAnvaya));
        // nodeOfWord maps list positions to prose positions. "ten" is list word 0 and third in
        // prose; "two" is list word 4 and first in prose.
        QCOMPARE(graph.nodeOfWord(0), 2);
        QCOMPARE(graph.nodeOfWord(4), 0);
        // An index past the six words, or a negative one, gives -1 instead of failing.
        QCOMPARE(graph.nodeOfWord(6), -1);
        QCOMPARE(graph.nodeOfWord(-1), -1);
        // "next" also carries "-", but no word depends on it, and the expected roots leave it out.
        QCOMPARE(roots(graph), QStringList { "ten" });
    }

    void sharedNumbersAndCyclesLeaveTheRestRight()
    {
        // Two words share 1.2: neither is attached, and whoever names 1.2 is marked.
        SentenceGraph graph = SentenceGraph::fromAnalysis(verse({ { "1.1", "a,1.2", "a" }, { "1.2", "b,1.4", "b" },
            { "1.2", "c,1.4", "c" }, { "1.3", "d,1.4", "d" }, { "1.4", "-", "verb" } }));
        // b and c both claim 1.2, so their arcs to the verb are dropped too; only d reaches the
        // verb.
        QCOMPARE(arcsOf(graph), QStringList { "d>verb:d" });
        // a is not marked for a missing target but for naming a number that two words share.
        QCOMPARE(graph.nodes()[0].problems, uint(SentenceGraph::SharedTarget));
        QCOMPARE(graph.nodes()[1].problems, uint(SentenceGraph::DuplicateAnvaya));
        QCOMPARE(graph.nodes()[2].problems, uint(SentenceGraph::DuplicateAnvaya));
        QCOMPARE(roots(graph), QStringList { "verb" });

        // A cycle of three: its arcs are left out and its words marked; an arc into it stays.
        graph = SentenceGraph::fromAnalysis(verse({ { "1.1", "x,1.2", "a" }, { "1.2", "y,1.3", "b" },
            { "1.3", "z,1.1", "c" }, { "1.4", "w,1.1", "d" }, { "1.5", "v,1.6", "e" }, { "1.6", "u,1.5", "f" } }));
        // a→b→c→a and e↔f are both cycles. Their arcs are dropped, but d's arc into a stays.
        QCOMPARE(arcsOf(graph), QStringList { "d>a:w" });
        QCOMPARE(textsOf(graph, [](const SentenceGraph::Node& n) { return n.marked(); }),
            (QStringList { "a", "b", "c", "e", "f" }));
        // Every remaining head lies in a cycle, so no word qualifies as a root.
        QVERIFY(roots(graph).isEmpty());
    }

    void longChainsAndCyclesFinish()
    {
        // 5000 words, each depending on the next; then the last depends on the first.
        QList<Word> words;
        // Word i depends on word i+1; the last is then given "-", giving one chain of 5000 with
        // 4999 arcs and a single root.
        for (int i = 1; i <= 5000; ++i)
            words << Word { QStringLiteral("1.%1").arg(i), QStringLiteral("r,1.%1").arg(i + 1) };
        words.last().relation = QStringLiteral("-");
        SentenceGraph graph = SentenceGraph::fromAnalysis(verse(words));
        QCOMPARE(graph.arcs().size(), 4999);
        QCOMPARE(roots(graph).size(), 1);
        // Pointing the last word back at 1.1 closes one cycle through all 5000 words. The build
        // must still finish and drop every arc.
        words.last().relation = QStringLiteral("r,1.1");
        graph = SentenceGraph::fromAnalysis(verse(words));
        QVERIFY(graph.arcs().isEmpty());
        QVERIFY(!graph.hasRelations());
        QCOMPARE(graph.nodes().last().problems, uint(SentenceGraph::Cycle));
    }

    void otherJsonTypesAndMissingKeys()
    {
        // Covers JSON forms that are not strings: a numeric anvaya_no, a null word, an array
        // relation, an empty object and a bare number element.
        const AnalysisList list = JsonValue::parse(R"([{"word": "a", "anvaya_no": 2, "kaaraka_sambandha": "r,1"},
            {"word": null, "anvaya_no": 1, "kaaraka_sambandha": ["r,2"]}, {}, 7])")
                                      .elements();
        const SentenceGraph graph = SentenceGraph::fromAnalysis(list);
        QCOMPARE(graph.nodes().size(), 4);
        // The null-word element has anvaya 1, so it sorts first and is shown as "(no word)".
        QCOMPARE(graph.nodes()[0].text, QStringLiteral("(no word)"));
        // Relation "r,1" on the word numbered 2 still finds its head, because the head's numeric
        // anvaya_no 1 reads as a number.
        QCOMPARE(arcsOf(graph), QStringList { "a>(no word):r" });
        // An array in place of the relation string counts as an empty value.
        QCOMPARE(graph.nodes()[0].problems, uint(SentenceGraph::EmptyValue));
        // The empty object lacks both keys, so both flags are set on one node.
        QCOMPARE(graph.nodes()[2].problems, uint(SentenceGraph::NoAnvaya | SentenceGraph::EmptyValue));
    }

    void nestedArcsStandAboveTheArcsTheySpan()
    {
        // w0 -> w3 spans w1 -> w2; w4 -> w2 crosses w0 -> w3; w1 -> w0 joins neighbours.
        const SentenceGraph graph = SentenceGraph::fromAnalysis(verse({ { "1.1", "outer,1.4" }, { "1.2", "inner,1.3" },
            { "1.3", "-" }, { "1.4", "-" }, { "1.5", "crossing,1.3" }, { "1.6", "a relation with a long name,1.5" } }));
        GraphTextMeasure measure;
        // Arc indices follow the graph's arcs: 0 is outer (w0→w3), 1 is inner (w1→w2), 2 is
        // crossing (w4→w2) and 3 joins the neighbours w5→w4.
        const GraphLayout layout = GraphLayout::compute(graph, measure);
        QCOMPARE(layout.nodes().size(), 6);
        QCOMPARE(layout.arcs().size(), 4);
        const auto level = [&](int arc) { return layout.arcs()[arc].level; };
        QCOMPARE(level(1), 1); // inner
        QCOMPARE(level(3), 1); // neighbours
        QCOMPARE(level(2), 1); // crossing the outer one, shorter
        QCOMPARE(level(0), 2); // outer, over inner and over the one it crosses
        QCOMPARE(layout.levels(), 2);
        // A smaller y is higher on screen, so the level-2 arc rises above the level-1 arc it
        // spans.
        QVERIFY(layout.arcs()[0].top < layout.arcs()[1].top);
        for (const GraphLayout::ArcShape& arc : layout.arcs()) {
            QVERIFY(arc.top < arc.start.y());
            // All arcs leave from the same height, the top edge shared by every word box.
            QCOMPARE(arc.start.y(), layout.nodes()[0].top());
        }
        // Words stand left to right without overlapping, inside the graph's size.
        for (int i = 1; i < 6; ++i)
            QVERIFY(layout.nodes()[i].left() >= layout.nodes()[i - 1].right() + GraphLayout::minGap);
        QVERIFY(layout.nodes().last().right() < layout.width());
        QVERIFY(layout.nodes().last().bottom() < layout.height());
        // The label of the crossing arc must not be pushed above the top of the graph.
        QVERIFY(layout.arcs()[2].label.top() >= 0);
        checkLabels(layout, QStringLiteral("fixture"));
        // Two arcs end on w2 (1.3): the one from the left ends left of the one from the right.
        QVERIFY(layout.arcs()[1].end.x() < layout.arcs()[2].end.x());

        // Hit testing: each word's centre finds it; gaps and the space above find nothing.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(layout.nodeAt(layout.nodes()[i].center()), i);
        // A point 2 units right of word 0's right edge falls in the gap before word 1, so no word
        // is hit.
        QCOMPARE(layout.nodeAt(QPointF(layout.nodes()[0].right() + 2, layout.nodes()[0].center().y())), -1);
        // y = 1 lies in the arc area above the words, where hit testing finds nothing.
        QCOMPARE(layout.nodeAt(QPointF(layout.nodes()[0].center().x(), 1)), -1);
        QCOMPARE(layout.nodeAt(QPointF(-5, layout.nodes()[0].center().y())), -1);
    }

    // Every verse of the bundled library lays out with no two labels meeting, and its graph has no
    // fault (no cycle, no relation to itself or to a position no word has, no label crossed).
    void bundledLibraryLaysOutCleanly()
    {
        // The macro holds a string literal, so it joins the path by literal concatenation at
        // compile time.
        QDirIterator files(QStringLiteral(QUILLORAS_SOURCE_DIR "/samples/site"), { QStringLiteral("analysis.json") },
            QDir::Files, QDirIterator::Subdirectories);
        int verses = 0;
        int nested = 0;
        int severalRoots = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // QMap keeps the verses sorted by their "chapter/verse" key, so failures report in a
            // stable order.
            QMap<QString, AnalysisList> byVerse;
            const JsonValue document = JsonValue::parse(file.readAll());
            for (const JsonValue& word : document.elements())
                byVerse[word.value(QStringLiteral("chaptno")).textForm() + u'/'
                    + word.value(QStringLiteral("slokano")).textForm()]
                    << word;
            for (auto it = byVerse.cbegin(); it != byVerse.cend(); ++it) {
                const SentenceGraph graph = SentenceGraph::fromAnalysis(it.value());
                GraphTextMeasure measure;
                const GraphLayout layout = GraphLayout::compute(graph, measure);
                checkLabels(layout, file.fileName() + u' ' + it.key());
                const QStringList faults = GraphCheck::faults(it.value());
                QVERIFY2(faults.isEmpty(), qPrintable(file.fileName() + u' ' + it.key() + u' ' + faults.join(u'\n')));
                // Every sample verse must carry at least one arc; a verse whose words all say "-"
                // would fail here.
                QVERIFY2(graph.hasRelations(), qPrintable(it.key()));
                nested += layout.levels() > 1;
                severalRoots += roots(graph).size() > 1;
                ++verses;
            }
        }
        // These floors stop the test passing on an empty or shrunken sample set, and make sure
        // nested levels and several roots are actually exercised.
        QVERIFY(verses >= 10);
        QVERIFY(nested > 0);
        QVERIFY(severalRoots > 0);
    }

    // The check the bundled library is held to names each fault in plain words.
    void checkNamesFaults()
    {
        // Faults are listed in word order, each prefixed by the word's text. Both cycle members
        // are named, and v with "-" gives nothing.
        QCOMPARE(GraphCheck::faults(verse({ { "1.1", "a,1.2", "x" }, { "1.2", "b,1.1", "y" }, { "1.3", "c,1.3", "z" },
                     { "1.4", "d,1.9", "u" }, { "1.5", "-", "v" } })),
            (QStringList { "x: This word's relations form a cycle.", "y: This word's relations form a cycle.",
                "z: This word is said to depend on itself.", "u: This word depends on a position that no word has." }));
        QCOMPARE(GraphCheck::faults(verse({ { "1.1", "a,1.2" }, { "1.2", "-" } })), QStringList());

        // An upright line behind a label is found: at a word's top, rising past the label's run.
        GraphLayout::ArcShape low;
        low.start = QPointF(10, 100);
        low.end = QPointF(90, 100);
        low.top = 70;
        low.label = QRectF(40, 62, 30, 16);
        GraphLayout::ArcShape high = low;
        // high's upright line runs at x 50 from y 100 up to 40, passing through the label box (x
        // 40..70, y 62..78), so the pair {0, 1} is reported.
        high.start = QPointF(50, 100); // rises through the label's box
        high.end = QPointF(200, 100);
        high.top = 40;
        high.label = QRectF(120, 32, 30, 16);
        QCOMPARE(GraphCheck::crossedLabels({ low, high }), (QList<std::pair<int, int>> { { 0, 1 } }));
        // At x 75 the line is past the box's right edge at 70, so nothing is reported.
        high.start = QPointF(75, 100); // beside it
        QCOMPARE(GraphCheck::crossedLabels({ low, high }), (QList<std::pair<int, int>> {}));
    }

    // Arcs that cross each other (a word between an arc's ends depending on a word outside them)
    // still leave every label clear of every line.
    void labelsStayClearOfCrossingArcs()
    {
        const SentenceGraph graph = SentenceGraph::fromAnalysis(verse({ { "1.1", "karma,1.3", "a" },
            { "1.2", "kartA,1.5", "bb" }, { "1.3", "viSeSaNam,1.6", "ccc" }, { "1.4", "karaNam,1.2", "dddd" },
            { "1.5", "-", "e" }, { "1.6", "-", "f" }, { "1.7", "sambandhaH,1.2", "g" } }));
        // Five arcs, since e and f carry "-"; bb is reached from dddd and g on both sides.
        QCOMPARE(graph.arcs().size(), 5);
        GraphTextMeasure measure;
        const GraphLayout layout = GraphLayout::compute(graph, measure);
        QCOMPARE(GraphCheck::crossedLabels(layout.arcs()), (QList<std::pair<int, int>> {}));
        checkLabels(layout, QStringLiteral("crossing arcs"));
    }

    void svgHoldsWordsAndLabelsAsEscapedText()
    {
        const SentenceGraph graph = SentenceGraph::fromAnalysis(verse({ { "1.1", "<b>&\"x\",1.2", "रामः" },
            { "1.2", "-", "<script>alert('x')</script>" }, { "1.3", "", "a&b" } }));
        GraphTextMeasure measure;
        const GraphLayout layout = GraphLayout::compute(graph, measure);
        // The last argument sets the word boxes' opacity. At 0.5 (alpha 128) over white, E0 = 224
        // becomes 224·128/255 + 255·127/255 ≈ 239 = ef, and B2 becomes d8.
        const QString svg = GraphSvgWriter::write(graph, layout, 0.5);
        // Markup typed in a word or relation must only appear escaped, never as a raw tag.
        QVERIFY(!svg.contains(QStringLiteral("<script>")));
        QVERIFY(!svg.contains(QStringLiteral("<b>")));

        QXmlStreamReader xml(svg);
        QStringList texts;
        QStringList fills;
        while (!xml.atEnd()) {
            // Only start elements matter; readElementText consumes the text, so nested content is
            // not visited twice.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Word boxes are told apart from other rectangles by rx="6".
            if (xml.name() == u"text")
                texts << xml.readElementText();
            else if (xml.name() == u"rect" && xml.attributes().value(QStringLiteral("rx")) == u"6")
                fills << xml.attributes().value(QStringLiteral("fill")).toString();
        }
        // A parse error would mean some text escaped badly enough to break the XML.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The texts are the label, the words, then the "root" marker and "!" on "a&b", whose empty
        // relation flags it. After unescaping, all must read exactly as typed.
        QCOMPARE(texts,
            (QStringList { "<b>&\"x\"", "रामः", "<script>alert('x')</script>", "root", "a&b", "!" }));
        // #FFE0B2 at alpha 128 over white.
        QCOMPARE(fills, QStringList(3, QStringLiteral("#ffefd8")));
        // At full opacity the box keeps the word's own colour, written in lowercase.
        QVERIFY(GraphSvgWriter::write(graph, layout, 1).contains(QStringLiteral("fill=\"#ffe0b2\"")));
    }

    void providerSelectionAndHitTesting()
    {
        GraphProvider provider;
        QSignalSpy changed(&provider, &GraphProvider::changed);
        provider.setAnalysis(verse({ { "1.2", "-", "verb" }, { "1.1", "कर्ता,1.2", "subject" } }));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(provider.wordCount(), 2);
        QVERIFY(provider.hasRelations());
        QVERIFY(provider.graphWidth() > 0);

        // Words are named by list position, whatever their prose place.
        const QRectF verb = provider.wordRect(0);
        const QRectF subject = provider.wordRect(1);
        QVERIFY(subject.right() < verb.left());
        QCOMPARE(provider.wordAt(verb.center().x(), verb.center().y()), 0);
        QCOMPARE(provider.wordAt(subject.center().x(), subject.center().y()), 1);
        QCOMPARE(provider.wordAt(0, 0), -1);
        // An index past the words gives an empty rectangle rather than failing.
        QVERIFY(provider.wordRect(2).isEmpty());
        // Details are morph_in_context and english_meaning joined by a newline, as verse() filled
        // them.
        QCOMPARE(provider.wordDetails(1), QStringLiteral("subject{1}\nmsubject"));
        QCOMPARE(provider.wordDetails(5), QString());

        provider.setSelectedWord(1);
        QCOMPARE(provider.selectedWord(), 1);
        QCOMPARE(changed.size(), 2);
        provider.setSelectedWord(1);
        QCOMPARE(changed.size(), 2); // no change, no announcement
        // An out-of-range selection clears the selection to -1 instead of being kept.
        provider.setSelectedWord(7);
        QCOMPARE(provider.selectedWord(), -1);
        provider.setSelectedWord(0);
        provider.setAnalysis(verse({ { "1.1", "-" } }));
        QCOMPARE(provider.selectedWord(), -1); // a new graph clears the selection
        QVERIFY(!provider.hasRelations());
    }

    void exporterFollowsTheSaveDialogRules()
    {
        QTemporaryDir dir;
        const QUrl folder = QUrl::fromLocalFile(dir.path());
        GraphProvider provider;
        GraphExporter exporter;
        // With no provider set, the export fails before touching the folder.
        QVERIFY(!exporter.exportTo(QUrl(QStringLiteral("name")), folder, 0.5));
        QCOMPARE(exporter.errorText(), QStringLiteral("there is no graph to save."));

        exporter.setProvider(&provider);
        provider.setAnalysis(verse({ { "1.1", "a,1.2", "x&y" }, { "1.2", "-" } }));
        QCOMPARE(exporter.suggestedFileName(), QStringLiteral("sentence_graph.svg"));
        // The verse arguments here include "null" for two of the parts; only the "_graph.svg"
        // ending is required of the result.
        exporter.createFileName("Gita", "null", "null", "1", "2");
        QVERIFY(exporter.suggestedFileName().endsWith(QStringLiteral("_graph.svg")));
        QCOMPARE(exporter.suggestedFileUrl(folder).toLocalFile(), dir.filePath(exporter.suggestedFileName()));

        // A typed name gets ".svg" inside the dialog's folder; "#" stays part of the name.
        const QUrl typed(QStringLiteral("verse #2"));
        // A typed name is resolved inside the dialog's folder and gets ".svg"; "#" stays part of
        // the name instead of being read as a URL fragment.
        QCOMPARE(GraphExporter::localPathOf(typed, folder), dir.filePath(QStringLiteral("verse #2.svg")));
        QVERIFY(!GraphExporter::fileExists(typed, folder));
        QVERIFY(exporter.exportTo(typed, folder, 0.5));
        QCOMPARE(exporter.errorText(), QString());
        QCOMPARE(exporter.savedPath(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("verse #2.svg"))));
        QVERIFY(GraphExporter::fileExists(typed, folder));
        QFile file(dir.filePath(QStringLiteral("verse #2.svg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The word "x&y" reaches the file escaped as "x&amp;y".
        QVERIFY(file.readAll().contains(">x&amp;y</text>"));

        // A non-local URL is refused and clears the path left by the earlier save.
        QVERIFY(!exporter.exportTo(QUrl(QStringLiteral("https://example.org/a.svg")), folder, 0.5));
        QCOMPARE(exporter.errorText(), QStringLiteral("the graph can only be saved to a file on this computer."));
        QCOMPARE(exporter.savedPath(), QString());
        // A missing folder is not created; the error names the folder instead.
        QVERIFY(!exporter.exportTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing/a.svg"))), folder, 0.5));
        QVERIFY(exporter.errorText().startsWith(QStringLiteral("the folder ")));
    }
};

QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
