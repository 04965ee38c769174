#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Measures the analysis table's columns. Every text is laid out at pixel size 14 in the
// application's default font, without a width limit; its measure is the advance of its widest
// line. Measures are cached per text (the table is re-measured on every rebuild, and an opacity
// drag rebuilds it many times a second with the same texts); the cache is dropped when the
// application font changes or when it grows large.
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
    // The advance of the widest line of text ('\n' separates lines; a trailing '\r' is ignored).
    double textWidth(const QString& text);

private:
    ColumnSizer() = default;
    void _refreshFont();
    double _lineWidth(QStringView line);

    QFont _baseFont;
    std::optional<QFontMetricsF> _metrics;
    QHash<QString, double> _cache;
};
