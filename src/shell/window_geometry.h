#pragma once

#include <QRect>
#include <QSize>

// Where the main window opens: a remembered or requested geometry made to fit the screen.
namespace WindowGeometry {

// The smallest window the reader opens at.
inline constexpr QSize minimumSize { 320, 240 };
// The largest picture --screenshot renders when no screen bounds it (the offscreen platform's
// screen is smaller than a desktop one, so pictures are bounded by this instead).
inline constexpr QSize largestPicture { 4096, 4096 };

// `wanted` cut to at most `available`'s size (and at least minimumSize, as far as the screen
// allows), moved inside `available` when any part of it would lie outside. An invalid `wanted`
// stays invalid (the caller then uses its default).
QRect fit(const QRect& wanted, const QRect& available);

// A remembered geometry that is no longer wanted at start: too small, or a phone-width window
// (at most `desktopWidth`), which would start the reader in the phone layout on a desktop.
bool isStartable(const QRect& stored, int desktopWidth);

} // namespace WindowGeometry
