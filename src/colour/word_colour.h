#pragma once

#include <QColor>
#include <QString>

// Reading a word colour: the content's colour text (a "bgcolor" such as "#FFE0B2") at a strength.
// The table, the graph, the chips and the exports all read word colours this way.
namespace WordColour {

// The lowest 24 bits of the colour text read as hexadecimal, every "#" removed, as RGB (so eight
// digits give the colour of their last six); false when the text is empty or not hexadecimal.
bool read(const QString& colorText, QRgb* rgb);
// A strength (0..1, clamped; NaN as 0) as an alpha: times 255, rounded half away from zero.
int alphaOf(double strength);
// The colour text at the strength: transparent when it cannot be read.
QColor at(const QString& colorText, double strength);

}
