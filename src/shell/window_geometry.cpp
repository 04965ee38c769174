/*
 * Fits a window rectangle into a screen's available area and tells whether a remembered one is
 * usable at start.
 */
#include "window_geometry.h"

#include <algorithm>

namespace WindowGeometry {

QRect fit(const QRect& wanted, const QRect& available)
{
    if (!wanted.isValid() || !available.isValid())
        return wanted;
    // The lower bound is capped at the available size so clamp never gets a minimum above its
    // maximum; on a 200-wide screen a 100-wide window becomes 200.
    const int width = std::clamp(wanted.width(), std::min(minimumSize.width(), available.width()), available.width());
    const int height
        = std::clamp(wanted.height(), std::min(minimumSize.height(), available.height()), available.height());
    QRect rect(wanted.topLeft(), QSize(width, height));
    if (rect.right() > available.right())
        rect.moveRight(available.right());
    if (rect.bottom() > available.bottom())
        rect.moveBottom(available.bottom());
    if (rect.left() < available.left())
        rect.moveLeft(available.left());
    if (rect.top() < available.top())
        rect.moveTop(available.top());
    return rect;
}

bool isStartable(const QRect& stored, int desktopWidth)
{
    // True only for a valid rectangle wider than desktopWidth and at least minimumSize's height.
    return stored.isValid() && stored.width() > desktopWidth && stored.height() >= minimumSize.height();
}

} // namespace WindowGeometry
