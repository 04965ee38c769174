#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Offered with the other content holders; it holds no state and offers no operations.
class ChapterProvider : public QObject {
    Q_OBJECT
    // Registered in QML through src/shell/qml_singletons.h (Qt 6.4 would otherwise construct a
    // second instance with the default constructor instead of calling create()).

public:
    explicit ChapterProvider(QObject* parent = nullptr);
    static ChapterProvider* create(QQmlEngine*, QJSEngine*);
};
