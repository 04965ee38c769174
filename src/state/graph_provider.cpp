#include "graph_provider.h"

#include "shell/service_registry.h"
#include <QJSEngine>

GraphProvider::GraphProvider(QObject* parent)
    : QObject(parent)
{
}

GraphProvider* GraphProvider::create(QQmlEngine*, QJSEngine*)
{
    GraphProvider* holder = ServiceRegistry::instance().graphProvider();
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}
