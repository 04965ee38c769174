#pragma once

#include <QColor>
#include <QString>

// The colours of the sentence graph, shared by the view and the SVG file.
class GraphPalette {
public:
    static inline const QColor arc = QColor(0x54, 0x6E, 0x7A);
    static inline const QColor selected = QColor(0x15, 0x65, 0xC0);
    static inline const QColor text = QColor(0x21, 0x21, 0x21);
    static inline const QColor label = QColor(0x37, 0x47, 0x4F);
    static inline const QColor nodeBorder = QColor(0x90, 0xA4, 0xAE);
    static inline const QColor root = QColor(0x2E, 0x7D, 0x32);
    static inline const QColor mark = QColor(0xC6, 0x28, 0x28);

    // A word's fill: its "bgcolor" at the colour strength (as in the table) over white, as one opaque
    // colour; white when the colour cannot be read.
    static QColor fillOf(const QString& colorText, double strength);

    // The colours the view paints with, for the light or the dark theme. The light set is the one
    // above (the SVG file is always light). In the dark theme a word's fill is its colour mixed into
    // the dark surface (WordShade), under light text.
    struct Scheme {
        QColor arc, selected, text, label, labelBackground, nodeBorder, root, mark, onMark;
        bool dark = false;
        QColor fillOf(const QString& colorText, double strength) const;
    };
    static const Scheme& scheme(bool dark);
};
