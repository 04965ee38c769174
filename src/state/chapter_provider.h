#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>


// Offered with the other content holders; it holds no state and offers no operations.
class ChapterProvider : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).

public:
    explicit ChapterProvider(QObject* parent = nullptr);
};
