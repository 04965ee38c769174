#include "graph_provider.h"


GraphProvider::GraphProvider(QObject* parent)
    : QObject(parent)
{
}

