/*
 * Loads the book list, a chapter's verses and a verse's analysis, first from the local site
 * through ApiClient and, only when a remote API base is set, from the remote content API, logging
 * the local failure before falling back. A second ApiClient reads the user's library folder
 * without any remote API; its books are appended unless the site has a book of that name.
 * fetchAllBooks records the accepted user names in _userBooks, so later verse and analysis
 * requests for those books go only to the folder; before it runs, every book goes to the site.
 */
#include "book_repository.h"

#include "console.h"
#include "content_error.h"
#include "json_fields.h"
#include "url_composer.h"

#include <QFileInfo>

namespace {

// Empty part and section levels are left out, so book B with chapter C and no part or section
// gives "books/<B>/<C>"; every level passes through UrlComposer::segment.
QString versePath(const QString& book, const QString& part, const QString& section, const QString& chapter)
{
    QString path = QStringLiteral("books/") + UrlComposer::segment(book);
    if (!part.isEmpty())
        path += QLatin1Char('/') + UrlComposer::segment(part);
    if (!section.isEmpty())
        path += QLatin1Char('/') + UrlComposer::segment(section);
    return path + QLatin1Char('/') + UrlComposer::segment(chapter);
}

QString analysisPath(
    const QString& book, const QString& part, const QString& section, const QString& chapter, const QString& slokano)
{
    // Unlike versePath, all five levels are always joined, empty ones included.
    QStringList levels;
    for (const QString& level : { book, part, section, chapter, slokano })
        levels << UrlComposer::segment(level);
    return QStringLiteral("analysis/") + levels.join(QLatin1Char('/'));
}

// Every element converted; a failure names the document and the element.
QList<Book> toBooks(const QList<JsonValue>& elements, const QString& address)
{
    QList<Book> books;
    books.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        try {
            books << Book::fromJson(elements[i]);
        } catch (const ContentError& error) {
            // The first bad element ends the whole list; the error is rewrapped with the address
            // and the element's index, so no partial list is returned.
            throw error.within(address, ContentError::element(i));
        }
    }
    return books;
}

// The verse collection of a remote verse answer: every element must convert.
ShlokaCollection versesOf(const JsonValue& answer, const QString& address)
{
    const QString key = QStringLiteral("shlokas");
    const JsonValue shlokas = answer.value(key);
    // The mismatch text says "missing" when the key is absent and otherwise describes the value
    // actually found.
    if (!shlokas.isArray())
        throw ContentError::typeError(JsonFields::mismatch(JsonFields::key(key), JsonFields::aList,
                                          answer.contains(key) ? JsonFields::describe(shlokas) : QStringLiteral("missing")))
            .within(address);
    ShlokaCollection collection;
    const QList<JsonValue>& elements = shlokas.elements();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        try {
            collection.insert(Shloka::fromJson(elements[i]));
        } catch (const ContentError& error) {
            throw error.within(address, QStringLiteral("element %1 of %2").arg(QString::number(i), JsonFields::key(key)));
        }
    }
    return collection;
}

}

BookRepository::BookRepository(ApiClient* client, QObject* parent)
    : QObject(parent)
    , _client(client)
    , _dictionary(client)
{
}

// Decides every fallback below: without a remote API base, a local failure is thrown as it is.
bool BookRepository::_hasRemote() const { return !_client->settings().remoteApiBase.isEmpty(); }

// Returns null when no library folder is set.
ApiClient* BookRepository::_userClient()
{
    const QString folder = _client->settings().userLibraryFolder;
    if (folder.isEmpty())
        return nullptr;
    // The client is rebuilt when the folder setting changes, dropping the previous one;
    // remoteApiBase is cleared so the user's books never fall back to the remote API.
    if (!_user || _user->settings().siteOrigin != folder) {
        ContentSettings settings = _client->settings();
        settings.siteOrigin = folder;
        settings.remoteApiBase.clear();
        _user = std::make_unique<ApiClient>(_client->addressReporter(), settings);
    }
    return _user.get();
}

QCoro::Task<QList<Book>> BookRepository::_fetchUserBooks()
{
    ApiClient* user = _userClient();
    QList<Book> books;
    // No folder or no books.json under it yields an empty list rather than a failure.
    if (!user || !QFileInfo::exists(user->settings().siteOrigin + ApiClient::localBaseUrl + QStringLiteral("/books.json")))
        co_return books;
    try {
        books = toBooks(co_await user->fetchBooksJson(), user->booksAddress());
    } catch (const ContentError& error) {
        // A library that cannot be read is only logged, leaving an empty list.
        Console::write(QStringLiteral("Your library could not be read: %1").arg(error.text()));
    }
    for (Book& book : books)
        book.userLibrary = true;
    co_return books;
}

QCoro::Task<QList<Book>> BookRepository::fetchAllBooks()
{
    std::optional<QList<Book>> site;
    std::optional<ContentError> failure;
    try {
        // A site failure is kept so the user's books can still be listed.
        site = co_await _fetchSiteBooks();
    } catch (const ContentError& error) {
        failure = error;
    }
    // The site is read before the user's library.
    const QList<Book> user = co_await _fetchUserBooks();
    // _userBooks is rebuilt on each call from the books actually added below.
    _userBooks.clear();
    // failure is set here, since site stays empty only through the catch; the site failure is
    // thrown only when nothing at all could be listed.
    if (!site && user.isEmpty())
        throw *failure;
    QList<Book> books = site.value_or(QList<Book>());
    QSet<QString> siteNames;
    for (const Book& book : std::as_const(books))
        siteNames.insert(book.book);
    // On a name clash the site wins: site "A" with user "A" and "B" lists the site's books plus
    // "B", and _userBooks becomes {"B"}.
    for (const Book& book : user) {
        if (siteNames.contains(book.book)) {
            Console::write(QStringLiteral("Your library's book \"%1\" is not listed: the site has a book of that name").arg(book.book));
            continue;
        }
        _userBooks.insert(book.book);
        books << book;
    }
    co_return books;
}

QCoro::Task<QList<Book>> BookRepository::_fetchSiteBooks()
{
    std::optional<QList<Book>> local;
    std::optional<ContentError> localFailure;
    try {
        local = toBooks(co_await _client->fetchBooksJson(), _client->booksAddress());
    } catch (const ContentError& error) {
        localFailure = error;
    }
    if (local)
        co_return *local;
    // Without a remote API the local failure is rethrown; with one, the remote failure is what the
    // caller sees.
    if (!_hasRemote()) {
        Console::write(QStringLiteral("Local server fetch failed: %1.").arg(localFailure->text()));
        throw *localFailure;
    }
    Console::write(QStringLiteral("Local server fetch failed: %1. Falling back to remote.").arg(localFailure->text()));

    std::optional<ContentError> failure; // rethrown after the handler: never from inside it
    try {
        co_return toBooks(
            co_await _client->getJsonList(QStringLiteral("books")), _client->remoteAddress(QStringLiteral("books")));
    } catch (const ContentError& error) {
        failure = error;
    }
    Console::write(QStringLiteral("Remote server fetch also failed: ") + failure->text());
    throw *failure;
}

QCoro::Task<ShlokaCollection> BookRepository::fetchSlokams(
    QString book, QString part, QString section, QString chapter)
{
    // If the folder setting has been cleared since, _userClient gives null and the book is looked
    // up on the site instead.
    if (_userBooks.contains(book) && _userClient()) // the user's own books are read from their folder only
        co_return co_await _userClient()->getSlokamsFromLocal(book, part, section, chapter);
    std::optional<ShlokaCollection> local;
    std::optional<ContentError> localFailure;
    try {
        local = co_await _client->getSlokamsFromLocal(book, part, section, chapter);
    } catch (const ContentError& error) {
        localFailure = error;
    }
    if (local)
        co_return *local;
    if (!_hasRemote()) {
        Console::write(QStringLiteral("⚠️ Local Slokams fetch failed: %1").arg(localFailure->text()));
        throw *localFailure;
    }
    Console::write(
        QStringLiteral("⚠️ Local Slokams fetch failed: %1 → falling back to remote.").arg(localFailure->text()));

    // A remote failure propagates without being logged, and the answer must be an object whose
    // "shlokas" is a list.
    const QString path = versePath(book, part, section, chapter);
    const JsonValue answer = co_await _client->getJsonMap(path);
    co_return versesOf(answer, _client->remoteAddress(path));
}

QCoro::Task<AnalysisList> BookRepository::fetchShlokaAnalysis(
    QString book, QString part, QString section, QString chapter, QString slokano)
{
    if (_userBooks.contains(book) && _userClient())
        co_return co_await _userClient()->getSlokaAnalysisFromLocal(book, part, section, chapter, slokano);
    std::optional<AnalysisList> local;
    std::optional<ContentError> localFailure;
    try {
        local = co_await _client->getSlokaAnalysisFromLocal(book, part, section, chapter, slokano);
    } catch (const ContentError& error) {
        localFailure = error;
    }
    if (local)
        co_return *local;
    if (!_hasRemote()) {
        Console::write(QStringLiteral("⚠️ Local analysis.json fetch failed: %1").arg(localFailure->text()));
        throw *localFailure;
    }
    Console::write(QStringLiteral("⚠️ Local analysis.json fetch failed: %1 → falling back to remote.")
                       .arg(localFailure->text()));
    // Reached only after a local failure with a remote API set; remote failures propagate
    // unlogged.
    co_return co_await _client->getJsonList(analysisPath(book, part, section, chapter, slokano));
}

QCoro::Task<QList<DictionaryEntry>> BookRepository::fetchDictionaryEntries(QString word)
{
    // _dictionary was built with the site client, so lookups use its dictionary settings.
    co_return co_await _dictionary.lookup(std::move(word));
}
