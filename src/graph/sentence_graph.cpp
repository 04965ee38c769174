/*
 * Builds the dependency graph of one verse from its analysis list. fromAnalysis first orders the
 * words by anvaya number, creates one node per word and records which node each anvaya key belongs
 * to. It then parses each word's relations into arcs, flagging whatever cannot be drawn. Finally
 * _dropCycles removes the arcs that form cycles, and roots are chosen from the arcs that remain.
 * The key map and the noHead flags live only inside fromAnalysis; nodes, arcs and _nodeOfWord are
 * the result the caller reads.
 */
#include "sentence_graph.h"

#include "anvaya_number.h"
#include "relation_parser.h"
#include <QHash>
#include <algorithm>
#include <optional>

namespace {
// Text shown for a word whose "word" field is JSON null.
const QString noWord = QStringLiteral("(no word)");

// A value as text: a string as is, a number in its JSON digits, anything else "".
QString textOf(const JsonValue& value)
{
    // Numbers keep their JSON spelling so that "anvaya_no" written as a number parses like the
    // same number written as a string.
    if (value.isString())
        return value.toString();
    if (value.isNumber())
        return value.toJsonText();
    return QString();
}
} // namespace

SentenceGraph SentenceGraph::fromAnalysis(const AnalysisList& analysis)
{
    SentenceGraph graph;
    const int count = int(analysis.size());

    // A word's place in the analysis list, paired with its parsed anvaya number; the number is
    // empty when it is missing or unreadable.
    struct Word {
        int position;
        std::optional<AnvayaNumber> number;
    };
    std::vector<Word> order;
    order.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        order.push_back({ i, AnvayaNumber::parse(textOf(analysis[i].value(QStringLiteral("anvaya_no")))) });
    // Prose order; words without a readable number keep their list order after the others.
    std::stable_sort(order.begin(), order.end(), [](const Word& a, const Word& b) {
        // Numbered words sort before unnumbered ones. Two unnumbered words compare equal, so
        // stable_sort leaves them in list order.
        if (a.number && b.number)
            return *a.number < *b.number;
        return a.number.has_value() && !b.number.has_value();
    });

    graph._nodes.reserve(count);
    // Each position is overwritten below, since every word gets a node. The -1 fill only matters
    // for an empty list.
    graph._nodeOfWord.fill(-1, count);
    QHash<QString, int> nodeOfKey; // anvaya key -> node, or -2 when two words share it
    for (const Word& word : order) {
        const JsonValue& object = analysis[word.position];
        Node node;
        node.word = word.position;
        const JsonValue text = object.value(QStringLiteral("word"));
        node.text = text.isNull() ? noWord : textOf(text);
        node.color = textOf(object.value(QStringLiteral("bgcolor")));
        node.anvaya = textOf(object.value(QStringLiteral("anvaya_no")));
        node.morphInContext = textOf(object.value(QStringLiteral("morph_in_context")));
        node.englishMeaning = textOf(object.value(QStringLiteral("english_meaning")));
        const int index = int(graph._nodes.size());
        // Duplicate keys are spotted in prose order. For three words all numbered 1.2, the first
        // is stored as node 0. The second finds 0, marks node 0 and itself, and sets the key to
        // -2. The third finds -2 and marks only itself.
        if (!word.number) {
            node.problems |= NoAnvaya;
        } else {
            const QString key = word.number->key();
            const auto found = nodeOfKey.constFind(key);
            if (found == nodeOfKey.cend()) {
                nodeOfKey.insert(key, index);
            } else {
                if (*found >= 0)
                    graph._nodes[*found].problems |= DuplicateAnvaya;
                nodeOfKey[key] = -2;
                node.problems |= DuplicateAnvaya;
            }
        }
        graph._nodeOfWord[word.position] = index;
        graph._nodes << node;
    }

    // Indexed by node; set for words whose value is "-", and used to pick roots once the arcs are
    // final.
    std::vector<bool> noHead(size_t(graph._nodes.size()), false);
    for (int index = 0; index < graph._nodes.size(); ++index) {
        Node& node = graph._nodes[index];
        const RelationParser::Result parsed
            = RelationParser::parse(textOf(analysis[node.word].value(QStringLiteral("kaaraka_sambandha"))));
        switch (parsed.kind) {
        case RelationParser::Kind::NoHead:
            noHead[size_t(index)] = true;
            continue;
        case RelationParser::Kind::Empty:
            node.problems |= EmptyValue;
            continue;
        case RelationParser::Kind::Unreadable:
            node.problems |= UnreadableValue;
            continue;
        case RelationParser::Kind::Relations:
            break;
        }
        // Relations can be drawn even though some pieces beside them were malformed; the word is
        // still flagged.
        if (parsed.malformedPieces > 0)
            node.problems |= UnreadableValue;
        if (node.problems & (NoAnvaya | DuplicateAnvaya))
            continue; // its place is unknown or shared: none of its arcs is drawn
        for (const RelationParser::Relation& relation : parsed.relations) {
            // The parse succeeds here because RelationParser kept only such targets. An unnumbered
            // word has no key, so naming it counts as an unknown target (-1); a shared key gives
            // -2.
            const int target = nodeOfKey.value(AnvayaNumber::parse(relation.target)->key(), -1);
            if (target == -1)
                node.problems |= UnknownTarget;
            else if (target == -2)
                node.problems |= SharedTarget;
            else if (target == index)
                node.problems |= SelfTarget;
            else
                graph._arcs << Arc { index, target, relation.name };
        }
    }
    // Cycles are removed only after every arc exists, since a cycle can pass through words handled
    // at any point in the loop.
    graph._dropCycles();

    // Computed from the arcs left after cycle removal, so a "-" word whose only dependents were in
    // a cycle is not a root.
    std::vector<bool> hasDependent(size_t(graph._nodes.size()), false);
    for (const Arc& arc : std::as_const(graph._arcs))
        hasDependent[size_t(arc.to)] = true;
    for (int index = 0; index < graph._nodes.size(); ++index)
        graph._nodes[index].root = noHead[size_t(index)] && hasDependent[size_t(index)];
    return graph;
}

// Words whose relations lead back to themselves: the arcs inside each strongly connected group
// are left out and its words marked (Tarjan's algorithm, without recursion).
void SentenceGraph::_dropCycles()
{
    // Iterative Tarjan. Each frame in calls is a node plus the index of its next outgoing arc, and
    // low values reach the parent when a frame is popped.
    const int n = int(_nodes.size());
    if (_arcs.isEmpty())
        return;
    std::vector<std::vector<int>> heads(static_cast<size_t>(n));
    for (const Arc& arc : std::as_const(_arcs))
        heads[size_t(arc.from)].push_back(arc.to);

    std::vector<int> indexOf(size_t(n), -1), low(size_t(n), 0), group(size_t(n), -1);
    std::vector<bool> onStack(size_t(n), false);
    std::vector<int> stack;
    std::vector<std::pair<int, size_t>> calls; // node, next head to visit
    int counter = 0;
    int groups = 0;
    std::vector<int> groupSize;
    for (int start = 0; start < n; ++start) {
        if (indexOf[size_t(start)] >= 0)
            continue;
        calls.push_back({ start, 0 });
        while (!calls.empty()) {
            auto& [v, next] = calls.back();
            // A frame with next == 0 may be a node just pushed or one that was already visited
            // through another path; only the first visit numbers it.
            if (next == 0 && indexOf[size_t(v)] < 0) {
                indexOf[size_t(v)] = low[size_t(v)] = counter++;
                stack.push_back(v);
                onStack[size_t(v)] = true;
            }
            if (next < heads[size_t(v)].size()) {
                const int w = heads[size_t(v)][next++];
                // An unvisited head gets its own frame and is explored before v resumes. A head
                // still on the stack lowers v's low link directly.
                if (indexOf[size_t(w)] < 0)
                    calls.push_back({ w, 0 });
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], indexOf[size_t(w)]);
                continue;
            }
            // v is the first node of its strongly connected group: everything above it on the
            // stack belongs to the same group.
            if (low[size_t(v)] == indexOf[size_t(v)]) {
                int size = 0;
                int w = -1;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = false;
                    group[size_t(w)] = groups;
                    ++size;
                } while (w != v);
                groupSize.push_back(size);
                ++groups;
            }
            const int finished = v;
            calls.pop_back();
            if (!calls.empty()) {
                const int parent = calls.back().first;
                // The finished child's low link lowers its parent's, which is what joins a long
                // cycle into one group.
                low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(finished)]);
            }
        }
    }

    QList<Arc> kept;
    kept.reserve(_arcs.size());
    for (const Arc& arc : std::as_const(_arcs)) {
        const int g = group[size_t(arc.from)];
        // Only arcs inside a group of two or more words are dropped. Self arcs were never added,
        // so a single-word group has none.
        if (g == group[size_t(arc.to)] && groupSize[size_t(g)] > 1) {
            _nodes[arc.from].problems |= Cycle;
            _nodes[arc.to].problems |= Cycle;
        } else {
            kept << arc;
        }
    }
    _arcs = kept;
}

int SentenceGraph::nodeOfWord(int word) const
{
    // Positions outside the list give -1 rather than indexing past _nodeOfWord.
    return word >= 0 && word < _nodeOfWord.size() ? _nodeOfWord[word] : -1;
}

QStringList SentenceGraph::problemTexts(unsigned problems)
{
    // Table order sets the order of the sentences. Bits not listed here add nothing.
    static const std::pair<Problem, const char*> texts[] = {
        { NoAnvaya, "This word has no prose position (anvaya_no), so it is drawn last." },
        { DuplicateAnvaya, "Another word has the same prose position (anvaya_no)." },
        { EmptyValue, "This word names no relation." },
        { UnreadableValue, "This word's relation could not be read." },
        { UnknownTarget, "This word depends on a position that no word has." },
        { SelfTarget, "This word is said to depend on itself." },
        { Cycle, "This word's relations form a cycle." },
        { SharedTarget, "This word depends on a position that two words share." },
    };
    QStringList lines;
    for (const auto& [flag, text] : texts)
        if (problems & flag)
            lines << QString::fromUtf8(text);
    return lines;
}
