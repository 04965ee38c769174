/*
 * Turns a word's colour text and strength into paint for the sentence graph, and holds the two
 * fixed colour sets the view chooses between by theme. The light route flattens the colour over
 * white; the dark route asks the shared WordShade for a fill. The light set reuses this class's
 * own constants.
 */
#include "graph_palette.h"

#include "colour/word_colour.h"
#include "colour/word_shade.h"

QColor GraphPalette::fillOf(const QString& colorText, double strength)
{
    // The colour at its strength over the white of the node, as one opaque colour.
    const QColor color = WordColour::at(colorText, strength);
    // Each channel moves from white toward the colour by alpha: a red of 0 at alpha 0.5 gives 255
    // + (0 − 255) × 0.5 = 127.5, rounded to 128.
    const double alpha = color.alphaF();
    const auto blend = [alpha](int channel) { return int(std::lround(255 + (channel - 255) * alpha)); };
    return QColor(blend(color.red()), blend(color.green()), blend(color.blue()));
}

QColor GraphPalette::Scheme::fillOf(const QString& colorText, double strength) const
{
    if (!dark)
        return GraphPalette::fillOf(colorText, strength);
    // Made once, at the first dark fill, and shared by every later call.
    static const WordShade shade;
    return shade.fill(colorText, strength, true);
}

const GraphPalette::Scheme& GraphPalette::scheme(bool dark)
{
    // Both sets are built once; the brace order must follow the Scheme members: arc, selected,
    // text, label, labelBackground, nodeBorder, root, mark, onMark, dark.
    static const Scheme light { arc, selected, text, label, Qt::white, nodeBorder, root, mark, Qt::white, false };
    static const Scheme darkScheme { QColor(0x90, 0xA4, 0xAE), QColor(0x64, 0xB5, 0xF6), QColor::fromRgba(WordShade::darkText),
        QColor(0xCF, 0xD8, 0xDC), QColor::fromRgba(WordShade::darkSurface), QColor(0x78, 0x90, 0x9C),
        QColor(0x81, 0xC7, 0x84), QColor(0xEF, 0x9A, 0x9A), QColor(0x21, 0x21, 0x21), true };
    return dark ? darkScheme : light;
}
