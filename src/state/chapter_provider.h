#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Offered with the other content holders; it holds no state and offers no operations.
class ChapterProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ChapterProvider(QObject* parent = nullptr);
    static ChapterProvider* create(QQmlEngine*, QJSEngine*);
};
