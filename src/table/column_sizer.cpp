/*
 * Measures column text widths through one process-wide sizer. shared() checks on every call
 * whether the application font has changed, and if so rebuilds the font metrics and empties the
 * cache. textWidth walks a text line by line and caches the result per text.
 * _calculateMaxTextWidth combines the heading and every text into one width, with a floor, padding
 * and a cap.
 */
#include "column_sizer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

namespace {
// Once the cache holds this many texts, the next insertion clears all of it rather than evicting
// single entries.
constexpr qsizetype cacheLimit = 50000;
}

ColumnSizer& ColumnSizer::shared()
{
    static ColumnSizer sizer;
    // Runs on every call, so a change of application font takes effect at the next measure.
    sizer._refreshFont();
    return sizer;
}

bool ColumnSizer::available() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void ColumnSizer::_refreshFont()
{
    // Without a QGuiApplication, _metrics stays empty, so textWidth returns 0 and
    // _calculateMaxTextWidth returns unmeasuredWidth.
    if (!available())
        return;
    const QFont appFont = QGuiApplication::font();
    if (_metrics && appFont == _baseFont)
        return;
    _baseFont = appFont;
    QFont font = appFont;
    // The family and style follow the application font, but the size is always 14 pixels, whatever
    // size the application uses.
    font.setPixelSize(14);
    _metrics.emplace(font);
    _cache.clear();
}

double ColumnSizer::_lineWidth(QStringView line)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (line.isEmpty())
        return 0;
    // Growing prefixes: stop as soon as one is surely past the cap.
    for (qsizetype length = firstPrefix; length < line.size(); length *= 2) {
        // Example: for a 3000-character line the prefixes tried are 256, 512, 1024 and 2048
        // characters long, and the first whose advance reaches 704 (640 + 64) is returned; a line
        // of at most 256 characters skips the loop.
        const double prefix = _metrics->horizontalAdvance(line.first(length).toString());
        if (prefix >= capWidth() + cutMargin)
            return prefix;
    }
    return _metrics->horizontalAdvance(line.toString());
}

double ColumnSizer::textWidth(const QString& text)
{
    if (!_metrics)
        return 0;
    if (const auto found = _cache.constFind(text); found != _cache.constEnd())
        return found.value();
    double widest = 0;
    qsizetype start = 0;
    // Line by line, without splitting the whole text first; no further line can matter once one
    // has reached the cap.
    while (start <= text.size() && widest < capWidth()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        widest = std::max(widest, _lineWidth(QStringView(text).sliced(start, end - start)));
        start = end + 1;
    }
    if (_cache.size() >= cacheLimit)
        _cache.clear();
    _cache.insert(text, widest);
    return widest;
}

double ColumnSizer::_calculateMaxTextWidth(const QStringList& texts, const QString& heading)
{
    if (!_metrics)
        return unmeasuredWidth;
    // Example: a widest measure of 300 gives 360, and one of 680 gives 740, which is capped to
    // 700.
    double width = std::max(startWidth, textWidth(heading));
    for (const QString& text : texts)
        width = std::max(width, textWidth(text));
    return std::min(width + padding, maxWidth);
}
