#pragma once

#include "state/chapter_provider.h"
#include "state/current_location.h"
#include "state/graph_provider.h"
#include "state/ui_state_provider.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QML registrations of the process-wide objects whose classes can be built without arguments.
// Qt 6.4 builds a QML singleton with its default constructor whenever it has one, ignoring a
// static create(); registering through these wrappers makes QML call create(), which hands out
// the registry's one instance.

struct UIStateProviderSingleton {
    Q_GADGET
    QML_FOREIGN(UIStateProvider)
    QML_NAMED_ELEMENT(UIStateProvider)
    QML_SINGLETON
public:
    static UIStateProvider* create(QQmlEngine* qml, QJSEngine* js) { return UIStateProvider::create(qml, js); }
};

struct CurrentLocationSingleton {
    Q_GADGET
    QML_FOREIGN(CurrentLocation)
    QML_NAMED_ELEMENT(CurrentLocation)
    QML_SINGLETON
public:
    static CurrentLocation* create(QQmlEngine* qml, QJSEngine* js) { return CurrentLocation::create(qml, js); }
};

struct ChapterProviderSingleton {
    Q_GADGET
    QML_FOREIGN(ChapterProvider)
    QML_NAMED_ELEMENT(ChapterProvider)
    QML_SINGLETON
public:
    static ChapterProvider* create(QQmlEngine* qml, QJSEngine* js) { return ChapterProvider::create(qml, js); }
};

struct GraphProviderSingleton {
    Q_GADGET
    QML_FOREIGN(GraphProvider)
    QML_NAMED_ELEMENT(GraphProvider)
    QML_SINGLETON
public:
    static GraphProvider* create(QQmlEngine* qml, QJSEngine* js) { return GraphProvider::create(qml, js); }
};
