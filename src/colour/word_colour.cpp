#include "word_colour.h"

#include <algorithm>
#include <cmath>

namespace {
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}
}

bool WordColour::read(const QString& colorText, QRgb* rgb)
{
    QString digits = colorText;
    digits.remove(u'#');
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits)
        if (!isHexDigit(c))
            return false;
    // The lowest 24 bits are exactly the last six digits, whatever the length.
    bool ok = false;
    const uint value = QStringView(digits).right(6).toUInt(&ok, 16);
    if (!ok)
        return false;
    *rgb = value & 0xFFFFFFu;
    return true;
}

int WordColour::alphaOf(double strength)
{
    if (std::isnan(strength))
        strength = 0;
    strength = std::clamp(strength, 0.0, 1.0);
    return int(std::lround(strength * 255)); // halves away from zero
}

QColor WordColour::at(const QString& colorText, double strength)
{
    QRgb rgb = 0;
    if (!read(colorText, &rgb))
        return QColor(Qt::transparent);
    QColor color(rgb);
    color.setAlpha(alphaOf(strength));
    return color;
}
