#include "graph_layout.h"

#include "graph_text_measure.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

GraphLayout GraphLayout::compute(const SentenceGraph& graph, GraphTextMeasure& measure)
{
    GraphLayout layout;
    const QList<SentenceGraph::Node>& nodes = graph.nodes();
    const QList<SentenceGraph::Arc>& arcs = graph.arcs();
    const int n = int(nodes.size());
    if (n == 0)
        return layout;

    // Levels: shortest arcs first; each takes one more than the highest arc already placed over
    // any gap it spans (gap k lies between nodes k and k + 1).
    std::vector<int> order(size_t(arcs.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto spanOf = [&arcs](int a) { return std::abs(arcs[a].to - arcs[a].from); };
    const auto leftOf = [&arcs](int a) { return std::min(arcs[a].to, arcs[a].from); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int sa = spanOf(a), sb = spanOf(b);
        return sa != sb ? sa < sb : leftOf(a) < leftOf(b);
    });
    std::vector<int> gapLevel(size_t(std::max(0, n - 1)), 0);
    std::vector<int> levels(size_t(arcs.size()), 1);
    for (const int a : order) {
        const int left = leftOf(a), right = left + spanOf(a);
        int level = 0;
        for (int k = left; k < right; ++k)
            level = std::max(level, gapLevel[size_t(k)]);
        ++level;
        for (int k = left; k < right; ++k)
            gapLevel[size_t(k)] = level;
        levels[size_t(a)] = level;
        layout._levels = std::max(layout._levels, level);
    }

    // Widths, and a gap under each label wide enough for it. Arcs end in the middle three fifths of
    // their words, so the stretch from the last fifth of one word to the first fifth of the next has
    // no arc's upright line: each label sits in such a stretch within its arc's span, the one nearest
    // the middle of the arc that is wide enough, and when none is, the middle gap is widened. So no
    // line of another arc passes behind a label, and labels of one level never share a gap.
    std::vector<double> widths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        widths[size_t(i)] = measure.wordWidth(nodes[i].text) + 2 * nodePadding;
    std::vector<double> gaps(size_t(std::max(0, n - 1)), minGap);
    std::vector<double> labelWidths(size_t(arcs.size()));
    std::vector<int> labelGap(size_t(arcs.size()), 0);
    const auto clearWidth = [&](int k) { return gaps[size_t(k)] + 0.2 * (widths[size_t(k)] + widths[size_t(k + 1)]); };
    for (const int a : order) {
        labelWidths[size_t(a)] = measure.labelWidth(arcs[a].relation) + 2 * labelPadding;
        const int left = leftOf(a), right = left + spanOf(a);
        const double needed = labelWidths[size_t(a)] + 2 * labelClearance;
        const double middle = (left + right - 1) / 2.0;
        int chosen = -1;
        for (int k = left; k < right; ++k) {
            if (clearWidth(k) >= needed && (chosen < 0 || std::abs(k - middle) < std::abs(chosen - middle)))
                chosen = k;
        }
        if (chosen < 0) {
            chosen = int(std::floor(middle));
            gaps[size_t(chosen)] += needed - clearWidth(chosen);
        }
        labelGap[size_t(a)] = chosen;
    }

    const double labelHeight = measure.labelHeight() + 2;
    const double nodeHeight = measure.wordHeight() + 2 * nodePadding - 6;
    const double nodeTop = margin + labelHeight / 2 + layout._levels * levelHeight;
    layout._nodes.reserve(n);
    double x = margin;
    for (int i = 0; i < n; ++i) {
        layout._nodes << QRectF(x, nodeTop, widths[size_t(i)], nodeHeight);
        x += widths[size_t(i)] + (i + 1 < n ? gaps[size_t(i)] : 0);
    }
    layout._width = x + margin;
    layout._height = nodeTop + nodeHeight + markHeight + margin;

    // Arc ends: each node spreads its ends over the middle of its top, ordered by the node at the
    // other end, so the outer arcs end outermost.
    struct End {
        int arc;
        bool isStart;
        int other;
    };
    std::vector<std::vector<End>> ends(static_cast<size_t>(n));
    for (int a = 0; a < arcs.size(); ++a) {
        ends[size_t(arcs[a].from)].push_back({ a, true, arcs[a].to });
        ends[size_t(arcs[a].to)].push_back({ a, false, arcs[a].from });
    }
    layout._arcs.resize(arcs.size());
    for (int i = 0; i < n; ++i) {
        std::vector<End>& list = ends[size_t(i)];
        std::stable_sort(list.begin(), list.end(), [&levels, i](const End& a, const End& b) {
            if (a.other != b.other)
                return a.other < b.other;
            // Two arcs to the same word: the higher one outside.
            const bool left = a.other < i;
            return left ? levels[size_t(a.arc)] > levels[size_t(b.arc)] : levels[size_t(a.arc)] < levels[size_t(b.arc)];
        });
        const QRectF& box = layout._nodes[i];
        const double span = box.width() * 0.6;
        const double first = box.left() + box.width() * 0.2;
        for (size_t k = 0; k < list.size(); ++k) {
            const QPointF point(first + span * (double(k) + 0.5) / double(list.size()), box.top());
            ArcShape& shape = layout._arcs[list[k].arc];
            (list[k].isStart ? shape.start : shape.end) = point;
        }
    }
    for (int a = 0; a < arcs.size(); ++a) {
        ArcShape& shape = layout._arcs[a];
        shape.level = levels[size_t(a)];
        shape.top = nodeTop - shape.level * levelHeight;
        // In the middle of its clear stretch, as near the middle of the run as that allows.
        const int k = labelGap[size_t(a)];
        const QRectF& before = layout._nodes[k];
        const QRectF& after = layout._nodes[k + 1];
        const double clearLeft = before.right() - 0.2 * before.width() + labelClearance;
        const double clearRight = after.left() + 0.2 * after.width() - labelClearance;
        const double half = labelWidths[size_t(a)] / 2;
        const double runMiddle = (shape.start.x() + shape.end.x()) / 2;
        const double middle = std::clamp(runMiddle, clearLeft + half, std::max(clearLeft + half, clearRight - half));
        shape.label = QRectF(middle - half, shape.top - labelHeight / 2, labelWidths[size_t(a)], labelHeight);
    }
    return layout;
}

int GraphLayout::nodeAt(QPointF point) const
{
    // The boxes stand left to right: find the last one that starts at or before the point.
    const auto after = std::upper_bound(
        _nodes.cbegin(), _nodes.cend(), point.x(), [](double x, const QRectF& box) { return x < box.left(); });
    if (after == _nodes.cbegin())
        return -1;
    const auto box = after - 1;
    return box->contains(point) ? int(box - _nodes.cbegin()) : -1;
}
