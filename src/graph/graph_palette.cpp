#include "graph_palette.h"

#include "table/sa_data_source.h"

QColor GraphPalette::fillOf(const QString& colorText, double strength)
{
    // The colour at its strength over the white of the node, as one opaque colour.
    const QColor color = SADataSource::_hexToColor(colorText, strength);
    const double alpha = color.alphaF();
    const auto blend = [alpha](int channel) { return int(std::lround(255 + (channel - 255) * alpha)); };
    return QColor(blend(color.red()), blend(color.green()), blend(color.blue()));
}
