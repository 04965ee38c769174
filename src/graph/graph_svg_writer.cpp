/*
 * Writes the graph and its layout as one SVG text in drawing order, so later items cover earlier
 * ones: a white background, every arc line, every arrowhead, the label boxes with their relation
 * names, and last the word boxes with their text and their root and problem marks. Coordinates are
 * the layout's, rounded by num; colours are the light palette's, with fills at the given strength.
 * Every text taken from the graph passes through escaped.
 */
#include "graph_svg_writer.h"

#include "graph_layout.h"
#include "graph_palette.h"
#include "sentence_graph.h"
#include <cmath>

namespace {
QString num(double value) { return QString::number(std::round(value * 100) / 100, 'g', 10); }

// The families are those GraphTextMeasure measures with, in the same order, so the file asks for
// the fonts the layout was sized in.
QString fontAttributes(int pixelSize, bool bold = false)
{
    return QStringLiteral(" font-family=\"Noto Sans Devanagari, Noto Sans, sans-serif\" font-size=\"%1\"%2")
        .arg(pixelSize)
        .arg(bold ? QStringLiteral(" font-weight=\"bold\"") : QString());
}
} // namespace

QString GraphSvgWriter::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        // Each character is checked on its own; the five markup characters become entities.
        case 0xFFFE:
        case 0xFFFF:
            out += QChar::ReplacementCharacter; // not characters XML allows
            break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
                out += u' ';
            } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c; // a pair: one character
                out += text[++i];
            } else if (c.isSurrogate()) {
                out += QChar::ReplacementCharacter; // a lone half of a pair is no character
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString GraphSvgWriter::write(const SentenceGraph& graph, const GraphLayout& layout, double colorStrength)
{
    // A layout smaller than two margins, such as an empty one of 0 by 0, still gets a 32 by 32
    // canvas.
    const double width = std::max(layout.width(), 2 * GraphLayout::margin);
    const double height = std::max(layout.height(), 2 * GraphLayout::margin);
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
               .arg(num(width), num(height));
    // Sized in percent, so it fills the canvas whatever the width and height.
    svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");

    svg += QStringLiteral("<g fill=\"none\" stroke=\"%1\" stroke-width=\"1.5\">\n").arg(GraphPalette::arc.name());
    for (const GraphLayout::ArcShape& arc : layout.arcs()) {
        // The corners bend toward the other end: +1 when the head word lies to the right of the
        // dependent.
        const double dir = arc.end.x() >= arc.start.x() ? 1 : -1;
        // The corner radius is at most 8, at most half the horizontal run so the two corners
        // cannot overlap, and at most half the rise: start (100, 60), end (130, 60), top 30 give
        // min(8, 15, 15) = 8.
        const double r = std::min({ 8.0, std::abs(arc.end.x() - arc.start.x()) / 2, (arc.start.y() - arc.top) / 2 });
        // Up from the start to r below the run, a quadratic corner, across to r short of the end,
        // a second corner, then down to the end: the same shape the view paints.
        svg += QStringLiteral("<path d=\"M%1 %2 L%1 %3 Q%1 %4 %5 %4 L%6 %4 Q%7 %4 %7 %3 L%7 %8\"/>\n")
                   .arg(num(arc.start.x()), num(arc.start.y()), num(arc.top + r), num(arc.top),
                       num(arc.start.x() + dir * r), num(arc.end.x() - dir * r), num(arc.end.x()), num(arc.end.y()));
    }
    svg += QStringLiteral("</g>\n<g fill=\"%1\">\n").arg(GraphPalette::arc.name());
    // Each head is a triangle with its tip on the end point, 8 wide and 7 tall above it, pointing
    // down onto the head word.
    for (const GraphLayout::ArcShape& arc : layout.arcs())
        svg += QStringLiteral("<path d=\"M%1 %2 L%3 %4 L%5 %4 Z\"/>\n")
                   .arg(num(arc.end.x()), num(arc.end.y()), num(arc.end.x() - 4), num(arc.end.y() - 7),
                       num(arc.end.x() + 4));
    svg += QStringLiteral("</g>\n");

    const QList<SentenceGraph::Arc>& arcs = graph.arcs();
    svg += QStringLiteral("<g%1 text-anchor=\"middle\" dominant-baseline=\"central\">\n").arg(fontAttributes(12));
    // Graph arcs and layout arcs share indexes, one layout shape per graph arc.
    for (qsizetype a = 0; a < arcs.size(); ++a) {
        const QRectF& box = layout.arcs()[a].label;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"3\" fill=\"white\"/>")
                   .arg(num(box.x()), num(box.y()), num(box.width()), num(box.height()));
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>\n")
                   .arg(num(box.center().x()), num(box.center().y()), GraphPalette::label.name(),
                       escaped(arcs[a].relation));
    }
    svg += QStringLiteral("</g>\n");

    const QList<SentenceGraph::Node>& nodes = graph.nodes();
    svg += QStringLiteral("<g%1 text-anchor=\"middle\" dominant-baseline=\"central\">\n").arg(fontAttributes(17));
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const SentenceGraph::Node& node = nodes[i];
        const QRectF& box = layout.nodes()[i];
        // The border the view draws when a word is neither selected nor hovered: root green at
        // width 2, otherwise grey at width 1.
        const QColor border = node.root ? GraphPalette::root : GraphPalette::nodeBorder;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"6\" fill=\"%5\" stroke=\"%6\" "
                              "stroke-width=\"%7\"/>")
                   .arg(num(box.x()), num(box.y()), num(box.width()), num(box.height()),
                       GraphPalette::fillOf(node.color, colorStrength).name(), border.name(), node.root ? "2" : "1");
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>\n")
                   .arg(num(box.center().x()), num(box.center().y()), GraphPalette::text.name(), escaped(node.text));
        // Centred markHeight / 2 + 2 = 11 below the box, where the view's top-aligned "root" in
        // its 18-high band, 2 below the box, lies.
        if (node.root)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\"%4>root</text>\n")
                       .arg(num(box.center().x()), num(box.bottom() + GraphLayout::markHeight / 2 + 2),
                           GraphPalette::root.name(), fontAttributes(12, true));
        // The circle's centre, 2 in from the right edge and 2 below the top, matches the view's
        // 14-wide dot; the problems become its tooltip title.
        if (node.marked())
            svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"7\" fill=\"%3\"><title>%4</title></circle>"
                                  "<text x=\"%1\" y=\"%2\" fill=\"white\"%5>!</text>\n")
                       .arg(num(box.right() - 2), num(box.top() + 2), GraphPalette::mark.name(),
                           escaped(SentenceGraph::problemTexts(node.problems).join(u' ')), fontAttributes(11, true));
    }
    svg += QStringLiteral("</g>\n</svg>\n");
    return svg;
}
