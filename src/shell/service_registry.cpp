/*
 * Holds the single registry in a function-local static slot and builds each holder lazily on first
 * request. On its first call while an application object exists, instance() registers a post
 * routine that destroys the registry during application teardown; it also installs, once, the
 * finder callbacks that QML-built objects use to reach the current registry. Content holders reach
 * the repository through _requireRepository, which bootstraps the ApiClient and BookRepository
 * from the settings held at that moment, so configure affects them only when it is called before
 * the first such request.
 */
#include "service_registry.h"

#include "content/api_client.h"
#include "content/book_repository.h"
#include "search/library_search.h"
#include "corpus/user_library.h"
#include "state/analysis_provider.h"
#include "state/book_provider.h"
#include "state/chapter_provider.h"
#include "state/current_location.h"
#include "graph/graph_provider.h"
#include "state/holder_directory.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QPointer>
#include <stdexcept>

namespace {

// The static lives inside a function, so it is created on first use whatever the order of static
// initialisation.
std::unique_ptr<ServiceRegistry>& slot()
{
    static std::unique_ptr<ServiceRegistry> registry;
    return registry;
}

// The registry's QObjects must go while the application object still exists.
void dropAtExit() { slot().reset(); }

// The objects QML builds by itself find the holders of whichever registry is current.
void installFinders()
{
    // The finders call instance() on each use, so after resetForTests they already reach the new
    // registry and need no reinstall.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    HolderDirectory::install({
        [] { return ServiceRegistry::instance().bookProvider(); },
        [] { return ServiceRegistry::instance().shlokaProvider(); },
        [] { return ServiceRegistry::instance().analysisProvider(); },
    });
    GraphProvider::installFinder([] { return ServiceRegistry::instance().graphProvider(); });
}

} // namespace

ServiceRegistry::ServiceRegistry(const ContentSettings& settings)
    : _settings(settings)
{
}

ServiceRegistry::~ServiceRegistry() = default;

ServiceRegistry& ServiceRegistry::instance()
{
    static bool postRoutineAdded = false;
    // Called before the application object exists, nothing is registered; a later call registers
    // it once one exists.
    if (!postRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(dropAtExit);
        postRoutineAdded = true;
    }
    installFinders();
    auto& registry = slot();
    if (!registry)
        registry.reset(new ServiceRegistry(ContentSettings {}));
    return *registry;
}

void ServiceRegistry::resetForTests(const ContentSettings& settings)
{
    auto& registry = slot();
    // The old registry is destroyed before the new one is built, so two sets of holders never
    // exist together.
    registry.reset();
    registry.reset(new ServiceRegistry(settings));
    instance(); // registers the clean-up at exit when an application object exists
}

void ServiceRegistry::configure(const ContentSettings& settings) { _settings = settings; }

UIStateProvider* ServiceRegistry::uiState()
{
    if (!_uiState)
        _uiState = std::make_unique<UIStateProvider>();
    return _uiState.get();
}

CurrentLocation* ServiceRegistry::location()
{
    if (!_location)
        _location = std::make_unique<CurrentLocation>();
    return _location.get();
}

void ServiceRegistry::bootstrap()
{
    // Once the repository exists this does nothing. If a client was set earlier through
    // setApiClient, only the repository is built on top of it.
    if (_bookRepository)
        return;
    if (!_apiClient) {
        // Guarded so the reporter kept by ApiClient does nothing once the UI state has been
        // destroyed.
        QPointer<UIStateProvider> ui(uiState());
        setApiClient(std::make_unique<ApiClient>(
            [ui](const QString& address) {
                if (ui)
                    ui->showApiUrl(address);
            },
            _settings));
    }
    setBookRepository(std::make_unique<BookRepository>(_apiClient.get()));
}

void ServiceRegistry::setApiClient(std::unique_ptr<ApiClient> client)
{
    // On a throw the unique_ptr argument goes out of scope and destroys the object it was given.
    if (_apiClient)
        throw std::logic_error("apiClient is already set; it is set once and never replaced");
    _apiClient = std::move(client);
}

void ServiceRegistry::setBookRepository(std::unique_ptr<BookRepository> repository)
{
    if (_bookRepository)
        throw std::logic_error("bookRepository is already set; it is set once and never replaced");
    _bookRepository = std::move(repository);
}

BookRepository* ServiceRegistry::_requireRepository()
{
    bootstrap();
    return _bookRepository.get();
}

BookProvider* ServiceRegistry::bookProvider()
{
    if (!_bookProvider)
        _bookProvider = std::make_unique<BookProvider>(_requireRepository());
    return _bookProvider.get();
}

ChapterProvider* ServiceRegistry::chapterProvider()
{
    if (!_chapterProvider)
        _chapterProvider = std::make_unique<ChapterProvider>();
    return _chapterProvider.get();
}

ShlokaProvider* ServiceRegistry::shlokaProvider()
{
    if (!_shlokaProvider)
        _shlokaProvider = std::make_unique<ShlokaProvider>(_requireRepository());
    return _shlokaProvider.get();
}

AnalysisProvider* ServiceRegistry::analysisProvider()
{
    if (!_analysisProvider)
        _analysisProvider = std::make_unique<AnalysisProvider>(_requireRepository());
    return _analysisProvider.get();
}

GraphProvider* ServiceRegistry::graphProvider()
{
    if (!_graphProvider) {
        _requireRepository();
        _graphProvider = std::make_unique<GraphProvider>(analysisProvider());
        // The graph is drawn in the reader's script.
        UIStateProvider* ui = uiState();
        _graphProvider->setScript(ui->script());
        // The graph provider is the connection's context, so the connection ends when the graph
        // provider is destroyed.
        QObject::connect(ui, &UIStateProvider::scriptChanged, _graphProvider.get(),
            [graph = _graphProvider.get(), ui] { graph->setScript(ui->script()); });
    }
    return _graphProvider.get();
}

LibrarySearch* ServiceRegistry::librarySearch()
{
    if (!_librarySearch) {
        bootstrap();
        _librarySearch = std::make_unique<LibrarySearch>(
            apiClient(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    }
    return _librarySearch.get();
}

UserLibrary* ServiceRegistry::userLibrary()
{
    if (!_userLibrary) {
        _userLibrary = std::make_unique<UserLibrary>(_settings.userLibraryFolder);
        // The registry owns the user library, so the captured this outlives the connection. The
        // handler creates the book holder and the search if they do not exist yet.
        QObject::connect(_userLibrary.get(), &UserLibrary::libraryChanged, _userLibrary.get(), [this] {
            bookProvider()->loadBooks();
            librarySearch()->librariesChanged();
        });
    }
    return _userLibrary.get();
}
