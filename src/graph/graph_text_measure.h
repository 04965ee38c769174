#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

// The fonts the sentence graph is drawn in, and the widths of its texts in them. Widths are kept,
// since a verse repeats its relation names. Needs a running QGuiApplication.
class GraphTextMeasure {
public:
    GraphTextMeasure();

    static QFont wordFont(); // the words in their nodes
    static QFont labelFont(); // the relation names on the arcs

    double wordWidth(const QString& text);
    double labelWidth(const QString& text);
    double labelHeight() const { return _labelHeight; }
    double wordHeight() const { return _wordHeight; }

private:
    QFontMetricsF _word;
    QFontMetricsF _label;
    QHash<QString, double> _wordWidths;
    QHash<QString, double> _labelWidths;
    double _labelHeight;
    double _wordHeight;
};
