/*
 * Paints the provider's graph in two layers: word fills drawn directly at each paint at the
 * current colour strength, and over them a kept image, the ink, of arcs, labels, borders, words
 * and marks. Origin, hover and theme setters go through _changeDrawing, which marks the ink stale;
 * provider announcements and size changes do the same. A colour-strength change leaves the ink
 * valid and asks only for the area of the word boxes to be painted again. Both layers are culled
 * to the visible part of the graph, in graph coordinates offset by the origin.
 */
#include "graph_view.h"

#include "graph_palette.h"
#include "graph_text_measure.h"
#include "graph_provider.h"
#include <QPainter>
#include <QtMath>
#include <optional>
#include <QQuickWindow>
#include <QPainterPath>

GraphView::GraphView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
    // Looked up once: a view made before the finder is installed keeps no provider and paints
    // nothing, and the QPointer turns null if the provider goes away.
    _graphProvider = GraphProvider::found();
    if (_graphProvider)
        connect(_graphProvider, &GraphProvider::changed, this, [this] { _repaintInk(); });
}

GraphProvider* GraphView::_provider() const { return _graphProvider; }

void GraphView::_repaintInk()
{
    _inkValid = false;
    update();
}

// A change of what the kept image shows: the image is painted again at the next frame.
template <typename T> void GraphView::_changeDrawing(T& member, T value, void (GraphView::*changed)())
{
    // An equal value emits nothing and keeps the ink; any change marks it stale, emits the given
    // signal and schedules a paint. Both origin setters share originChanged.
    if (member == value)
        return;
    member = value;
    _inkValid = false;
    emit(this->*changed)();
    update();
}

QRectF GraphView::_visibleGraphArea() const
{
    // The visible part, in graph coordinates, a little widened for strokes and marks.
    return QRectF(-_originX, -_originY, width(), height()).adjusted(-12, -12, 12, 12);
}

void GraphView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the ink, since its contents depend on the item's size and origin, not its
    // place in the scene.
    if (newGeometry.size() != oldGeometry.size())
        _inkValid = false;
}

void GraphView::setDarkMode(bool dark) { _changeDrawing(_darkMode, dark, &GraphView::darkModeChanged); }

void GraphView::setColorStrength(double strength)
{
    // Nearly equal strengths count as no change.
    if (qFuzzyCompare(strength, _colorStrength))
        return;
    _colorStrength = strength;
    emit colorStrengthChanged();
    // No value means no word in sight, so nothing is scheduled; an empty rectangle makes update
    // repaint the whole item.
    if (const std::optional<QRect> area = _fillsArea())
        update(*area);
}

std::optional<QRect> GraphView::_fillsArea() const
{
    const GraphProvider* provider = _provider();
    // With stale ink or no provider the whole item is painted anyway.
    if (!_inkValid || !provider)
        return QRect(); // all of it
    // Only the words' boxes change with the strength: they are painted again, the rest is kept.
    QRectF area;
    for (const QRectF& box : provider->layout().nodes())
        area |= box;
    // Graph to item coordinates by adding the origin, widened 2 for the edge, then clipped to the
    // item: boxes spanning 16 to 416 at origin -100 give 82 to 300 in a 300-wide item.
    const QRect shown = area.translated(_originX, _originY).adjusted(-2, -2, 2, 2).toAlignedRect()
        & QRect(0, 0, qCeil(width()), qCeil(height()));
    if (area.isEmpty() || shown.isEmpty())
        return std::nullopt; // no word in sight
    return shown;
}

void GraphView::setOriginX(double x) { _changeDrawing(_originX, x, &GraphView::originChanged); }

void GraphView::setOriginY(double y) { _changeDrawing(_originY, y, &GraphView::originChanged); }

void GraphView::setHoveredWord(int word) { _changeDrawing(_hoveredWord, word, &GraphView::hoveredWordChanged); }

void GraphView::paint(QPainter* painter)
{
    const GraphProvider* provider = _provider();
    if (!provider)
        return;
    const SentenceGraph& graph = provider->graph();
    const GraphLayout& layout = provider->layout();
    // A layout without boxes for the graph's nodes, as built without a GUI application, paints
    // nothing, since nodes and boxes are read by the same index.
    if (layout.nodes().size() != graph.nodes().size())
        return;
    // Everything but the words' fills is kept in an image and painted again only when the graph,
    // the selection, the hovered word, the scroll position or the size change: a step of the
    // colour strength repaints the fills of the visible words and lays the image over them.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(width(), height()) * ratio).toSize();
    if (!_inkValid || _ink.size() != pixels || _ink.devicePixelRatio() != ratio) {
        _ink = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        _ink.setDevicePixelRatio(ratio);
        // Transparent, so the fills painted below show through everywhere but the ink.
        _ink.fill(Qt::transparent);
        QPainter inkPainter(&_ink);
        _paintInk(&inkPainter, *provider);
        _inkValid = true;
    }

    const GraphPalette::Scheme& colors = GraphPalette::scheme(_darkMode);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(_originX, _originY);
    const QRectF visible = _visibleGraphArea();
    painter->setPen(Qt::NoPen);
    for (qsizetype i = 0; i < graph.nodes().size(); ++i) {
        const QRectF& box = layout.nodes()[i];
        if (!box.intersects(visible))
            continue;
        painter->setBrush(colors.fillOf(graph.nodes()[i].color, _colorStrength));
        painter->drawRoundedRect(box, 6, 6);
    }
    painter->restore();
    // At the item's corner: the ink was already painted with the origin applied.
    painter->drawImage(QPointF(0, 0), _ink);
}

void GraphView::_paintInk(QPainter* painter, const GraphProvider& provider)
{
    const SentenceGraph& graph = provider.graph();
    const GraphLayout& layout = provider.layout();
    const GraphPalette::Scheme& colors = GraphPalette::scheme(_darkMode);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->translate(_originX, _originY);
    const QRectF visible = _visibleGraphArea();
    // Arcs and boxes are compared with this node index, while hover is compared by word position.
    const int selectedNode = graph.nodeOfWord(provider.selectedWord());

    const QList<SentenceGraph::Arc>& arcs = graph.arcs();
    const QFont labelFont = GraphTextMeasure::labelFont();
    // Arcs of the selected word last, so they lie over the others.
    for (const bool selectedPass : { false, true }) {
        for (qsizetype a = 0; a < arcs.size(); ++a) {
            const bool selected = arcs[a].from == selectedNode || arcs[a].to == selectedNode;
            if (selected != selectedPass)
                continue;
            const GraphLayout::ArcShape& arc = layout.arcs()[a];
            const double left = std::min(arc.start.x(), arc.end.x());
            const double right = std::max(arc.start.x(), arc.end.x());
            // Culled by horizontal extent only.
            if (right < visible.left() || left > visible.right())
                continue;
            const QColor color = selected ? colors.selected : colors.arc;
            const double dir = arc.end.x() >= arc.start.x() ? 1 : -1;
            // The same corner rule as the SVG file: at most 8, half the run, half the rise.
            const double r = std::min({ 8.0, (right - left) / 2, (arc.start.y() - arc.top) / 2 });
            QPainterPath path(arc.start);
            path.lineTo(arc.start.x(), arc.top + r);
            path.quadTo(arc.start.x(), arc.top, arc.start.x() + dir * r, arc.top);
            path.lineTo(arc.end.x() - dir * r, arc.top);
            path.quadTo(arc.end.x(), arc.top, arc.end.x(), arc.top + r);
            path.lineTo(arc.end);
            painter->setPen(QPen(color, selected ? 2.5 : 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(path);
            QPainterPath head;
            head.moveTo(arc.end);
            head.lineTo(arc.end.x() - 4, arc.end.y() - 7);
            head.lineTo(arc.end.x() + 4, arc.end.y() - 7);
            head.closeSubpath();
            painter->fillPath(head, color);

            painter->setPen(Qt::NoPen);
            // Each label gets its box drawn right after its own arc line.
            painter->setBrush(colors.labelBackground);
            painter->drawRoundedRect(arc.label, 3, 3);
            QFont font = labelFont;
            font.setBold(selected);
            painter->setFont(font);
            painter->setPen(selected ? colors.selected : colors.label);
            painter->drawText(arc.label, Qt::AlignCenter, arcs[a].relation);
        }
    }

    const QFont wordFont = GraphTextMeasure::wordFont();
    QFont markFont = labelFont;
    markFont.setBold(true);
    const QList<SentenceGraph::Node>& nodes = graph.nodes();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QRectF& box = layout.nodes()[i];
        if (!box.intersects(visible))
            continue;
        const SentenceGraph::Node& node = nodes[i];
        const bool selected = i == selectedNode;
        const bool hovered = node.word == _hoveredWord;
        QColor border = node.root ? colors.root : colors.nodeBorder;
        double borderWidth = node.root ? 2 : 1;
        // Selection outranks hover: selected words get a 3-wide selection border, hovered ones
        // keep their width but take the selection colour.
        if (selected) {
            border = colors.selected;
            borderWidth = 3;
        } else if (hovered) {
            border = colors.selected;
        }
        painter->setPen(QPen(border, borderWidth));
        painter->setBrush(Qt::NoBrush); // the fill lies below, painted at the colour strength
        painter->drawRoundedRect(box, 6, 6);
        painter->setFont(wordFont);
        painter->setPen(colors.text);
        painter->drawText(box, Qt::AlignCenter, node.text);
        if (node.root) {
            painter->setFont(markFont);
            painter->setPen(colors.root);
            // In a markHeight-tall band 2 below the box, top-aligned.
            painter->drawText(QRectF(box.left(), box.bottom() + 2, box.width(), GraphLayout::markHeight),
                Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("root"));
        }
        if (node.marked()) {
            // A 14-wide dot centred at (right − 2, top + 2), standing out over the box's top right
            // corner.
            const QRectF dot(box.right() - 9, box.top() - 5, 14, 14);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.mark);
            painter->drawEllipse(dot);
            painter->setFont(markFont);
            painter->setPen(colors.onMark);
            painter->drawText(dot, Qt::AlignCenter, QStringLiteral("!"));
        }
    }
}
