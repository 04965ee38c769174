#pragma once

#include <QColor>
#include <QString>

class GraphLayout;
class SentenceGraph;

// The sentence graph as a standalone SVG document: words and relation names are <text> elements
// (escaped), so the picture can be searched, copied and edited in a paper. Colours as on screen.
class GraphSvgWriter {
public:
    static QString write(const SentenceGraph& graph, const GraphLayout& layout, double colorStrength);
    // Text made safe inside an XML element or attribute.
    static QString escaped(const QString& text);
};
