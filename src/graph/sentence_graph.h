#pragma once

#include "content/shloka_collection.h"
#include <QList>
#include <QString>
#include <QStringList>

// The dependency structure of one verse, derived from its analysis list: one node per word in
// prose order (by "anvaya_no", compared number by number), and one arc from each word to the word
// it depends on, named by the relation in its "kaaraka_sambandha" value ("<relation>,<anvaya_no>",
// several separated by ";").
//
// A relation that cannot be drawn is left out and its word carries a problem flag, drawn as a small
// mark: no or unreadable "anvaya_no" (such words come last, in list order), an anvaya number that
// two words share (arcs to and from them are left out), an empty or unreadable value, a number no
// word has, a word that names itself, and words whose relations form a cycle (the arcs of the cycle
// are left out). "-" means the word depends on none; such a word with dependents is a root.
class SentenceGraph {
public:
    enum Problem : unsigned {
        NoAnvaya = 1u << 0,
        DuplicateAnvaya = 1u << 1,
        EmptyValue = 1u << 2,
        UnreadableValue = 1u << 3,
        UnknownTarget = 1u << 4,
        SelfTarget = 1u << 5,
        Cycle = 1u << 6,
        SharedTarget = 1u << 7, // names a number that two words share
    };

    struct Node {
        int word = -1; // position in the analysis list
        QString text; // "word", or "(no word)"
        QString color; // "bgcolor" as written ("" when absent)
        QString anvaya; // "anvaya_no" as written
        QString morphInContext;
        QString englishMeaning;
        bool root = false;
        unsigned problems = 0;
        bool marked() const { return problems != 0; }
    };
    struct Arc {
        int from = -1; // the dependent word's node (an index into nodes())
        int to = -1; // the node of the word it depends on
        QString relation;
    };

    static SentenceGraph fromAnalysis(const AnalysisList& analysis);
    // The shown texts (word, analysis in context, relation names) passed through `convert`, as
    // for another script; positions, numbers and meanings stay.
    template <typename Convert> void convertTexts(const Convert& convert)
    {
        for (Node& node : _nodes) {
            node.text = convert(node.text);
            node.morphInContext = convert(node.morphInContext);
        }
        for (Arc& arc : _arcs)
            arc.relation = convert(arc.relation);
    }

    const QList<Node>& nodes() const { return _nodes; }
    const QList<Arc>& arcs() const { return _arcs; }
    bool hasRelations() const { return !_arcs.isEmpty(); }
    // The node that shows the word at this position of the analysis list; -1 when there is none.
    int nodeOfWord(int word) const;
    // Plain sentences naming each problem in the flags, in flag order.
    static QStringList problemTexts(unsigned problems);

private:
    void _dropCycles();

    QList<Node> _nodes;
    QList<Arc> _arcs;
    QList<int> _nodeOfWord;
};
