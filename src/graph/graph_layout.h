#pragma once

#include "sentence_graph.h"
#include <QList>
#include <QPointF>
#include <QRectF>

class GraphTextMeasure;

// Where each part of a sentence graph is drawn: the words side by side in prose order, the arcs
// above them. An arc's level is one more than the highest level of any arc that spans part of the
// same stretch and is shorter, so an arc spanning others is drawn above them. Each word spreads the
// ends of its arcs across the middle three fifths of its top, the farthest-left arc outermost, so
// arcs meeting at one word do not cross there. Each label sits over a gap between two words of its
// arc's span, where no arc's upright line passes, and gaps are widened until every label fits in
// one: no two labels meet, and no line passes behind a label.
class GraphLayout {
public:
    static constexpr double margin = 16;
    static constexpr double nodePadding = 12;
    static constexpr double minGap = 22;
    static constexpr double levelHeight = 30;
    static constexpr double labelPadding = 4;
    static constexpr double labelClearance = 3; // between a label and the nearest upright line
    static constexpr double markHeight = 18; // the line under the words for "root"

    struct ArcShape {
        QPointF start; // on top of the dependent word
        QPointF end; // on top of the word it depends on
        double top = 0; // the height of its horizontal run
        int level = 1;
        QRectF label; // the relation name's box, centred on the run
    };

    static GraphLayout compute(const SentenceGraph& graph, GraphTextMeasure& measure);

    const QList<QRectF>& nodes() const { return _nodes; } // one per graph node
    const QList<ArcShape>& arcs() const { return _arcs; } // one per graph arc
    double width() const { return _width; }
    double height() const { return _height; }
    int levels() const { return _levels; }
    // The node whose box holds the point (graph coordinates), or -1.
    int nodeAt(QPointF point) const;

private:
    QList<QRectF> _nodes;
    QList<ArcShape> _arcs;
    double _width = 0;
    double _height = 0;
    int _levels = 0;
};
