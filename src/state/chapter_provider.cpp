#include "chapter_provider.h"

#include "shell/service_registry.h"
#include <QJSEngine>

ChapterProvider::ChapterProvider(QObject* parent)
    : QObject(parent)
{
}

ChapterProvider* ChapterProvider::create(QQmlEngine*, QJSEngine*)
{
    ChapterProvider* holder = ServiceRegistry::instance().chapterProvider();
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}
