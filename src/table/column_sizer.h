#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Measures the analysis table's columns. Every text is laid out at pixel size 14 in the
// application's default font, without a width limit; its measure is the advance of its widest
// line. Since a column is never wider than maxWidth, measuring stops once a text is known to reach
// it: a long line is measured by growing prefixes, and a prefix that is already wider than the cap
// (with a margin for the shaping of the cut) settles it; so a text of a million characters costs
// about as much as one of a few hundred, and every width below the cap is the exact one. Measures
// are cached per text; the cache is dropped when the application font changes or grows large.
class ColumnSizer {
public:
    static constexpr double startWidth = 50;
    static constexpr double padding = 60;
    static constexpr double maxWidth = 700;
    static constexpr double minWordWidth = 40;
    // The width a column counts as while it cannot be measured (no GUI application).
    static constexpr double unmeasuredWidth = 90;

    // The process-wide sizer. Only usable on the GUI thread of a QGuiApplication.
    static ColumnSizer& shared();
    // True when a QGuiApplication exists, so fonts can be measured.
    static bool available();

    // The width in logical pixels of a column holding the heading and the texts:
    // max(50, widest measure) + 60, at most 700.
    double _calculateMaxTextWidth(const QStringList& texts, const QString& heading);
    // The advance of the widest line of text ('\n' separates lines; a trailing '\r' is ignored),
    // exact up to capWidth(); for a text that reaches it, some width of at least capWidth().
    double textWidth(const QString& text);
    // The measure from which a column takes maxWidth: maxWidth - padding.
    static constexpr double capWidth() { return maxWidth - padding; }
    // Characters measured first in a long line; each further try doubles them.
    static constexpr qsizetype firstPrefix = 256;
    // A prefix this much wider than the cap proves the whole line reaches it, whatever the shaping
    // at the cut does.
    static constexpr double cutMargin = 64;

private:
    ColumnSizer() = default;
    void _refreshFont();
    double _lineWidth(QStringView line);

    QFont _baseFont;
    std::optional<QFontMetricsF> _metrics;
    QHash<QString, double> _cache;
};
