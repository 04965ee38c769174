#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>


// Offered with the other content holders; it holds no state and offers no operations. It can only
// be created once the book repository is set.
class GraphProvider : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).

public:
    explicit GraphProvider(QObject* parent = nullptr);
};
