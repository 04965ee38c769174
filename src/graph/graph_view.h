#pragma once

#include <QImage>
#include <optional>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class GraphProvider;

// Paints the sentence graph held by the GraphProvider: arcs above the words with their relation
// names, roots and marked words, the selected word and its arcs highlighted. The item covers only
// the visible part of the graph; origin gives where the graph's top-left corner lies in the item
// (negative while scrolled), so a graph of any length is drawn without a texture of its size, and
// only the words and arcs that meet the visible part are painted.
class GraphView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double colorStrength READ colorStrength WRITE setColorStrength NOTIFY colorStrengthChanged)
    Q_PROPERTY(double originX READ originX WRITE setOriginX NOTIFY originChanged)
    Q_PROPERTY(double originY READ originY WRITE setOriginY NOTIFY originChanged)
    Q_PROPERTY(int hoveredWord READ hoveredWord WRITE setHoveredWord NOTIFY hoveredWordChanged)
    // Painted with the dark theme's colours.
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY darkModeChanged)

public:
    explicit GraphView(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    double colorStrength() const { return _colorStrength; }
    void setColorStrength(double strength);
    double originX() const { return _originX; }
    void setOriginX(double x);
    double originY() const { return _originY; }
    void setOriginY(double y);
    int hoveredWord() const { return _hoveredWord; }
    void setHoveredWord(int word);
    bool darkMode() const { return _darkMode; }
    void setDarkMode(bool dark);

signals:
    void colorStrengthChanged();
    void originChanged();
    void hoveredWordChanged();
    void darkModeChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    GraphProvider* _provider() const;
    // Arcs, labels, borders, words and marks: all but the fills (the layout matches the graph).
    void _paintInk(QPainter* painter, const GraphProvider& provider);
    void _repaintInk();
    template <typename T> void _changeDrawing(T& member, T value, void (GraphView::*changed)());
    QRectF _visibleGraphArea() const;
    // Where the fills lie in the item: a null rectangle when all must be painted, none when no word
    // is in sight.
    std::optional<QRect> _fillsArea() const;

    QPointer<GraphProvider> _graphProvider;
    double _colorStrength = 0.5;
    double _originX = 0;
    double _originY = 0;
    int _hoveredWord = -1;
    QImage _ink;
    bool _inkValid = false;
    bool _darkMode = false;
};
