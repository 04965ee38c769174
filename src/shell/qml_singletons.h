#pragma once

#include "search/library_search.h"
#include "corpus/user_library.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/book_provider.h"
#include "state/chapter_provider.h"
#include "state/current_location.h"
#include "graph/graph_provider.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"
#include "study/study_provider.h"

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// The QML singletons of the process-wide objects. Each create() hands out the registry's one
// instance, owned by C++. The wiring lives here, in the shell: the state classes know nothing of
// the registry. (Registering through these wrappers also keeps Qt 6.4 from building a second
// instance with a default constructor instead of calling create().)

namespace QmlSingletons {
template <typename T> T* cppOwned(T* object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
} // namespace QmlSingletons

struct UIStateProviderSingleton {
    Q_GADGET
    QML_FOREIGN(UIStateProvider)
    QML_NAMED_ELEMENT(UIStateProvider)
    QML_SINGLETON
public:
    static UIStateProvider* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().uiState());
    }
};

struct CurrentLocationSingleton {
    Q_GADGET
    QML_FOREIGN(CurrentLocation)
    QML_NAMED_ELEMENT(CurrentLocation)
    QML_SINGLETON
public:
    static CurrentLocation* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().location());
    }
};

struct BookProviderSingleton {
    Q_GADGET
    QML_FOREIGN(BookProvider)
    QML_NAMED_ELEMENT(BookProvider)
    QML_SINGLETON
public:
    static BookProvider* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().bookProvider());
    }
};

struct ShlokaProviderSingleton {
    Q_GADGET
    QML_FOREIGN(ShlokaProvider)
    QML_NAMED_ELEMENT(ShlokaProvider)
    QML_SINGLETON
public:
    static ShlokaProvider* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().shlokaProvider());
    }
};

struct AnalysisProviderSingleton {
    Q_GADGET
    QML_FOREIGN(AnalysisProvider)
    QML_NAMED_ELEMENT(AnalysisProvider)
    QML_SINGLETON
public:
    static AnalysisProvider* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().analysisProvider());
    }
};

struct ChapterProviderSingleton {
    Q_GADGET
    QML_FOREIGN(ChapterProvider)
    QML_NAMED_ELEMENT(ChapterProvider)
    QML_SINGLETON
public:
    static ChapterProvider* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().chapterProvider());
    }
};

struct GraphProviderSingleton {
    Q_GADGET
    QML_FOREIGN(GraphProvider)
    QML_NAMED_ELEMENT(GraphProvider)
    QML_SINGLETON
public:
    static GraphProvider* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().graphProvider());
    }
};

struct LibrarySearchSingleton {
    Q_GADGET
    QML_FOREIGN(LibrarySearch)
    QML_NAMED_ELEMENT(LibrarySearch)
    QML_SINGLETON
public:
    static LibrarySearch* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().librarySearch());
    }
};

struct UserLibrarySingleton {
    Q_GADGET
    QML_FOREIGN(UserLibrary)
    QML_NAMED_ELEMENT(UserLibrary)
    QML_SINGLETON
public:
    static UserLibrary* create(QQmlEngine*, QJSEngine*)
    {
        return QmlSingletons::cppOwned(ServiceRegistry::instance().userLibrary());
    }
};

struct StudyProviderSingleton {
    Q_GADGET
    QML_FOREIGN(StudyProvider)
    QML_NAMED_ELEMENT(StudyProvider)
    QML_SINGLETON
public:
    static StudyProvider* create(QQmlEngine*, QJSEngine*)
    {
        StudyProvider& study = StudyProvider::instance();
        // The registry's location and analysis of this engine.
        study.follow(ServiceRegistry::instance().location(), ServiceRegistry::instance().analysisProvider());
        return QmlSingletons::cppOwned(&study);
    }
};
