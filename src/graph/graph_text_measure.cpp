/*
 * Builds the graph's two fonts from one family list and measures texts in them, caching each width
 * by its text, so a repeated word or relation name is measured once per measure object. Line
 * heights are read once, at construction.
 */
#include "graph_text_measure.h"

namespace {
// Fallbacks in order; the SVG writer names the same families.
const QStringList fontFamilies
    = { QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans"), QStringLiteral("sans-serif") };
} // namespace

QFont GraphTextMeasure::wordFont()
{
    QFont font;
    font.setFamilies(fontFamilies);
    font.setPixelSize(17);
    return font;
}

QFont GraphTextMeasure::labelFont()
{
    QFont font;
    font.setFamilies(fontFamilies);
    font.setPixelSize(12);
    return font;
}

// Members start in declaration order, so both metrics exist before the heights are read from them.
GraphTextMeasure::GraphTextMeasure()
    : _word(wordFont())
    , _label(labelFont())
    , _labelHeight(_label.height())
    , _wordHeight(_word.height())
{
}

double GraphTextMeasure::wordWidth(const QString& text)
{
    // insert returns an iterator to the new entry, so both paths read the width through found.
    auto found = _wordWidths.constFind(text);
    if (found == _wordWidths.cend())
        found = _wordWidths.insert(text, _word.horizontalAdvance(text));
    return *found;
}

double GraphTextMeasure::labelWidth(const QString& text)
{
    auto found = _labelWidths.constFind(text);
    if (found == _labelWidths.cend())
        found = _labelWidths.insert(text, _label.horizontalAdvance(text));
    return *found;
}
