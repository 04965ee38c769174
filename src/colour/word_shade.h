#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How a word colour is drawn under the dark theme. The word colours of the content are light
// pastels meant for dark text on a light page; under light text they would be unreadable. In the
// dark theme a word colour is instead mixed into the dark surface: at full strength a share of the
// colour that still leaves the light text at a contrast of at least minContrast, and at a lower
// strength that share times the strength. The result is always opaque.
//
// From QML (the singleton WordShade): fill(colorText, strength, dark) gives the colour of a word
// chip or cell, surface and text give the dark surface and its text colour.
class WordShade : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor link READ link CONSTANT)

public:
    static constexpr QRgb darkSurface = 0xFF1E1E1E; // the dark theme's card, under the table and chips
    static constexpr QRgb darkText = 0xFFE6E1E5; // the dark theme's text
    static constexpr QRgb darkLink = 0xFFE8EAF6; // the underlined dictionary links on word cells
    static constexpr QRgb darkRowLabel = 0xFF2C2C2C; // the table's row labels in the dark theme
    static constexpr double minContrast = 4.5;
    static constexpr double maxShare = 0.5; // never more of the word colour than this

    using QObject::QObject;

    QColor surface() const { return QColor::fromRgba(darkSurface); }
    QColor text() const { return QColor::fromRgba(darkText); }
    QColor link() const { return QColor::fromRgba(darkLink); }

    // The colour of a word cell or chip: in light mode the colour text at the strength as an alpha
    // (transparent when it cannot be read); in dark mode the mixed, opaque colour (the surface when
    // it cannot be read). The colour text is read as the table reads it.
    Q_INVOKABLE QColor fill(const QString& colorText, double strength, bool dark) const;
    // A colour already read (a chip's, whose alpha is part of its colour) drawn in the dark theme:
    // mixed into the surface at the strength times its alpha.
    Q_INVOKABLE QColor shade(const QColor& color, double strength) const;

    // The share of the colour mixed into the dark surface at full strength.
    static double fullShare(QRgb color);
    // The colour mixed into the dark surface at the strength (0..1, NaN as 0), with a share of
    // fullShare as computed for it; pass the share when it is already known.
    static QColor darkFill(QRgb color, double strength);
    static QColor darkFill(QRgb color, double strength, double share);
    // WCAG relative luminance and contrast ratio (1..21).
    static double luminance(const QColor& color);
    static double contrast(const QColor& a, const QColor& b);

private:
    static double _searchShare(QRgb color);
};
