/*
 * Finds a verse graph's faults with the graph's own code: faults builds the graph from the
 * analysis, lists each problem marked on a node, lays the graph out with the real text measure,
 * then names each arc label that another arc's upright line passes through.
 */
#include "graph_check.h"

#include "graph_text_measure.h"

QList<std::pair<int, int>> GraphCheck::crossedLabels(const QList<GraphLayout::ArcShape>& arcs)
{
    QList<std::pair<int, int>> crossed;
    for (int a = 0; a < arcs.size(); ++a) {
        const QRectF& label = arcs[a].label;
        for (int b = 0; b < arcs.size(); ++b) {
            if (b == a)
                continue;
            // An arc's upright lines rise from its ends, on top of the words, to its run.
            for (const QPointF& end : { arcs[b].start, arcs[b].end }) {
                // A crossing needs an end strictly between the label's sides, and the line,
                // running from the arc's top down to that end, overlapping the label's height; the
                // break counts each pair once even when both ends cross.
                const bool beside = end.x() > label.left() && end.x() < label.right();
                const bool through = arcs[b].top < label.bottom() && end.y() > label.top();
                if (beside && through) {
                    crossed.append({ a, b });
                    break;
                }
            }
        }
    }
    return crossed;
}

QStringList GraphCheck::faults(const AnalysisList& verse)
{
    QStringList lines;
    const SentenceGraph graph = SentenceGraph::fromAnalysis(verse);
    for (const SentenceGraph::Node& node : graph.nodes()) {
        for (const QString& problem : SentenceGraph::problemTexts(node.problems))
            lines << node.text + QStringLiteral(": ") + problem;
    }
    GraphTextMeasure measure;
    const GraphLayout layout = GraphLayout::compute(graph, measure);
    const QList<SentenceGraph::Arc>& arcs = graph.arcs();
    for (const auto& [a, b] : crossedLabels(layout.arcs())) {
        lines << QStringLiteral("the label \"%1\" of %2 is crossed by the line of \"%3\" of %4")
                     .arg(arcs[a].relation, graph.nodes()[arcs[a].from].text, arcs[b].relation,
                         graph.nodes()[arcs[b].from].text);
    }
    return lines;
}
