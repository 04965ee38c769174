#include "column_sizer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

namespace {
constexpr qsizetype cacheLimit = 50000;
}

ColumnSizer& ColumnSizer::shared()
{
    static ColumnSizer sizer;
    sizer._refreshFont();
    return sizer;
}

bool ColumnSizer::available() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void ColumnSizer::_refreshFont()
{
    if (!available())
        return;
    const QFont appFont = QGuiApplication::font();
    if (_metrics && appFont == _baseFont)
        return;
    _baseFont = appFont;
    QFont font = appFont;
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
    return _metrics->horizontalAdvance(line.toString());
}

double ColumnSizer::textWidth(const QString& text)
{
    if (!_metrics)
        return 0;
    if (const auto found = _cache.constFind(text); found != _cache.constEnd())
        return found.value();
    double widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        widest = std::max(widest, _lineWidth(line));
    if (_cache.size() >= cacheLimit)
        _cache.clear();
    _cache.insert(text, widest);
    return widest;
}

double ColumnSizer::_calculateMaxTextWidth(const QStringList& texts, const QString& heading)
{
    if (!_metrics)
        return unmeasuredWidth;
    double width = std::max(startWidth, textWidth(heading));
    for (const QString& text : texts)
        width = std::max(width, textWidth(text));
    return std::min(width + padding, maxWidth);
}
