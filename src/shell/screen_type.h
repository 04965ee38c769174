#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The two layouts, in this order.
enum class ScreenType { mobile, desktop };

// "ScreenType.mobile" / "ScreenType.desktop".
QString screenTypeText(ScreenType type);

// Chooses the layout by the window width: desktop when wider than 800 logical pixels.
class ScreenTypeHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScreenTypeHelper(QObject* parent) : QObject(parent) {}
    static ScreenTypeHelper* create(QQmlEngine*, QJSEngine*);

    // mobile also at exactly 800 and when the width is not a number.
    static ScreenType getScreenType(const QVariant& windowWidth);
    // The text form of getScreenType, for QML (a binding on the width re-evaluates it).
    Q_INVOKABLE static QString screenTypeOf(const QVariant& windowWidth);
    Q_INVOKABLE static bool isDesktop(const QVariant& windowWidth);

    // The width the pages are laid out in: the window's width divided by the text size (the
    // pages are drawn that much larger).
    Q_INVOKABLE static double pageWidth(double windowWidth, double textScale);
    // The layout for a window at a text size: chosen on the width the pages really get.
    Q_INVOKABLE static bool isDesktopAt(double windowWidth, double textScale);
};
