#pragma once

#include "content/content_settings.h"
#include <memory>

class AnalysisProvider;
class ApiClient;
class BookProvider;
class BookRepository;
class ChapterProvider;
class CurrentLocation;
class GraphProvider;
class LibrarySearch;
class ShlokaProvider;
class UIStateProvider;
class UserLibrary;

// The process-wide wiring: the one UI state holder, the one ApiClient and BookRepository, the
// content holders over that repository and the current location. Every object is created at its
// first request and lives until the application ends (or until resetForTests).
class ServiceRegistry {
public:
    static ServiceRegistry& instance();
    // Drops everything (holders, repository, client, UI state, location) and starts a fresh
    // registry with the given settings. The cookie store is left as it is.
    static void resetForTests(const ContentSettings& settings);

    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // Before first use: the settings the ApiClient is created with.
    void configure(const ContentSettings& settings);
    const ContentSettings& settings() const { return _settings; }

    UIStateProvider* uiState();
    CurrentLocation* location();

    // Creates the one ApiClient (reporting every address through uiState()->showApiUrl) and the
    // one BookRepository over it, unless they are set already. Idempotent.
    void bootstrap();

    // Each may be set once; a second set throws std::logic_error naming the value ("apiClient",
    // "bookRepository") and discards the given object: the first stays in use.
    void setApiClient(std::unique_ptr<ApiClient> client);
    void setBookRepository(std::unique_ptr<BookRepository> repository);
    ApiClient* apiClient() const { return _apiClient.get(); } // nullptr until set
    BookRepository* bookRepository() const { return _bookRepository.get(); } // nullptr until set

    // Created at the first request, all over the one repository (bootstrapped first when unset).
    BookProvider* bookProvider();
    ChapterProvider* chapterProvider();
    ShlokaProvider* shlokaProvider();
    AnalysisProvider* analysisProvider();
    GraphProvider* graphProvider(); // requires the repository, like the holders that use it
    // Over the one client (bootstrapped first when unset); http(s) sites' indexes kept in the
    // user's cache folder.
    LibrarySearch* librarySearch();
    // The user's own library (settings().userLibraryFolder); a change of it reloads the book list.
    UserLibrary* userLibrary();

    // Which holders exist so far (nothing creates ChapterProvider or GraphProvider unless asked).
    bool hasChapterProvider() const { return bool(_chapterProvider); }
    bool hasGraphProvider() const { return bool(_graphProvider); }

private:
    explicit ServiceRegistry(const ContentSettings& settings);
    BookRepository* _requireRepository();

    ContentSettings _settings;
    // Declared in the order they may be built; destroyed in reverse: holders before the repository,
    // the repository before the client, the client before the UI state it reports to.
    std::unique_ptr<UIStateProvider> _uiState;
    std::unique_ptr<CurrentLocation> _location;
    std::unique_ptr<ApiClient> _apiClient;
    std::unique_ptr<BookRepository> _bookRepository;
    std::unique_ptr<BookProvider> _bookProvider;
    std::unique_ptr<ChapterProvider> _chapterProvider;
    std::unique_ptr<ShlokaProvider> _shlokaProvider;
    std::unique_ptr<AnalysisProvider> _analysisProvider;
    std::unique_ptr<GraphProvider> _graphProvider;
    std::unique_ptr<LibrarySearch> _librarySearch;
    std::unique_ptr<UserLibrary> _userLibrary;
};
