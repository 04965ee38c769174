#pragma once

#include "content/shloka_collection.h"
#include "graph_layout.h"
#include "sentence_graph.h"
#include <QStringList>

// The faults a verse's sentence graph shows, found with the graph's own code: each word the graph
// marks (a relation to a position no word has, to the word itself, a cycle, ...) and each label that
// an upright line of another arc passes behind. Used by the bundled library's checks.
class GraphCheck {
public:
    // One line per fault: "<word>: <problem>" for a marked word, "label "<relation>" of <word> is
    // crossed by the line of "<relation>" of <word>" for a crossed label. Empty when there is none.
    static QStringList faults(const AnalysisList& verse);

    // The crossed labels of laid-out arcs, as (label's arc, crossing arc) pairs.
    static QList<std::pair<int, int>> crossedLabels(const QList<GraphLayout::ArcShape>& arcs);
};
