#include "word_shade.h"

#include "word_colour.h"
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
QColor mixed(QRgb color, double share)
{
    const QColor surface = QColor::fromRgba(WordShade::darkSurface);
    const auto channel = [share](int base, int over) { return int(std::lround(base + (over - base) * share)); };
    return QColor(channel(surface.red(), qRed(color)), channel(surface.green(), qGreen(color)),
        channel(surface.blue(), qBlue(color)));
}

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

double WordShade::luminance(const QColor& color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double WordShade::contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double WordShade::fullShare(QRgb color)
{
    // The content uses a handful of colours: each is worked out once (user-interface thread only).
    static QHash<QRgb, double> known;
    color |= 0xFF000000u;
    if (const auto found = known.constFind(color); found != known.constEnd())
        return *found;
    if (known.size() > 4096)
        known.clear();
    return *known.insert(color, _searchShare(color));
}

double WordShade::_searchShare(QRgb color)
{
    const QColor text = QColor::fromRgba(darkText);
    // A little above the limit, so that rounding to whole channels never falls below it.
    const double wanted = minContrast + 0.1;
    if (contrast(mixed(color, maxShare), text) >= wanted)
        return maxShare;
    double low = 0.0;
    double high = maxShare;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        (contrast(mixed(color, middle), text) >= wanted ? low : high) = middle;
    }
    return low;
}

QColor WordShade::darkFill(QRgb color, double strength) { return darkFill(color, strength, fullShare(color)); }

QColor WordShade::darkFill(QRgb color, double strength, double share)
{
    if (std::isnan(strength))
        strength = 0;
    return mixed(color, std::clamp(strength, 0.0, 1.0) * share);
}

QColor WordShade::fill(const QString& colorText, double strength, bool dark) const
{
    const QColor atStrength = WordColour::at(colorText, strength);
    if (!dark)
        return atStrength;
    const QColor full = WordColour::at(colorText, 1.0);
    if (full.alpha() == 0) // no colour, or one that cannot be read
        return surface();
    // The strength as the table quantises it (an 8-bit alpha), so that the table and chips agree.
    return darkFill(full.rgb(), atStrength.alphaF());
}

QColor WordShade::shade(const QColor& color, double strength) const
{
    return darkFill(color.rgb(), std::clamp(strength, 0.0, 1.0) * color.alphaF());
}
