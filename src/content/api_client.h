#pragma once

#include "content_error.h"
#include "content_settings.h"
#include "document_cache.h"
#include "document_memory.h"
#include "lifetime.h"
#include "memory_pressure.h"
#include "network_thread.h"
#include "shloka_collection.h"
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <optional>

// The only part of the reader that talks to the network: the local static site, the remote
// content API and the dictionary service. Every failure is a ContentError.
//
// Every request: the complete address is shown through showApiUrl first (also when the request then
// fails at once), then one GET with no request headers of our own besides the search index's
// validators (Qt adds Host, Connection, Accept-Encoding, Accept-Language and User-Agent), no
// cookies, redirects followed at most 5 times;
// the limits of settings() (idle limit, overall deadline with the redirects, body cap; see
// HttpTransfer); success only on status 200; the whole body read into one reused buffer, decoded
// as UTF-8 JSON whatever charset is declared and validated whole; the top-level type checked.
//
// Reading, validating, parsing and filtering a document run on worker threads; the interface thread
// only sends requests and receives results. A site's verses and analysis documents are kept indexed
// (DocumentCache, bounded by settings().documentCacheBytes) and checked before each use: over HTTP
// with a conditional GET (If-None-Match / If-Modified-Since, 304 keeps it), from a folder by the
// file's size, times and identity. A changed document is read again. Loads of one document that
// overlap read it once.
//
// Where the local base path goes (settings().siteOrigin):
// - unset: nowhere; a local request fails at once with noHostMessage(<address>);
// - an http(s) URL: the site root, e.g. "http://host:8080" + "/books/data/books/books.json";
// - a folder (or a file: URL): files below it, read directly (see SiteFolder); a missing file answers
//   like status 404; no address may leave the folder, also not through a symbolic link; only regular
//   files are read.
// Level texts are inserted as they stand, each kept one path segment (see UrlComposer).
// With no remote API or dictionary service configured, those operations fail at once with a message
// naming the setting; there is no address then, so nothing is shown.
class ApiClient : public QObject {
    Q_OBJECT
public:
    using AddressReporter = std::function<void(const QString&)>;

    static inline const QString localBaseUrl = QStringLiteral("/books/data/books");
    static inline const QString dictionaryPath = QStringLiteral("/cgi-bin/dkr/MT/dict_help_json.cgi");

    // showApiUrl is called with the complete address before every request.
    ApiClient(AddressReporter showApiUrl, ContentSettings settings, QObject* parent = nullptr);

    const ContentSettings& settings() const { return _settings; }
    const AddressReporter& addressReporter() const { return _showApiUrl; }
    // Points the local source at another site; requests already sent keep their own.
    void setSiteOrigin(const QString& origin) { _settings.siteOrigin = origin; }
    // The address an operation requests, as shown ("" when there is none): documents are named by
    // it in failures.
    QString booksAddress() const { return _localTarget({}, QStringLiteral("books.json")).address; }
    QString remoteAddress(const QString& path) const { return _remoteTarget(path).address; }

    // Memory held for the next document (see DocumentMemory).
    DocumentMemory& memory() { return _memory; }
    // The site documents kept, indexed, by address (see DocumentCache).
    DocumentCache& documents() { return _documents; }
    // Gives back the kept documents and the memory held for the next one (the system asks).
    void trimMemory();

    QCoro::Task<QList<JsonValue>> fetchBooksJson();
    QCoro::Task<QList<JsonValue>> getJsonList(QString path);
    QCoro::Task<JsonValue> getJsonMap(QString path);
    QCoro::Task<ShlokaCollection> getSlokamsFromLocal(QString book, QString part, QString section, QString chapter);
    QCoro::Task<AnalysisList> getSlokaAnalysisFromLocal(
        QString book, QString part, QString section, QString chapter, QString slokano);
    QCoro::Task<QList<JsonValue>> getDictionaryData(QString word);

    // The library's search index ("search.sqlite" beside books.json) as a file to open; "" when the
    // site has none (no such file, status 404 or 410) or no site is set. A folder site: its own file, nothing is read.
    // An http(s) site: fetched into cacheFile, asking with the validators of the copy already there
    // (If-None-Match, If-Modified-Since; kept in cacheFile + ".validators") so that an unchanged index
    // is not fetched again (status 304). When the site cannot be reached or fails, the copy there is
    // used; without a copy the failure is passed on.
    QCoro::Task<QString> fetchSearchIndex(QString cacheFile);
    static inline const QString searchIndexName = QStringLiteral("search.sqlite");
    // Whether a validator (ETag, Last-Modified) of an answer may be kept and sent back: not empty,
    // without control characters (a NUL or CR could cut the header or add another).
    static bool isSendableValidator(const QByteArray& value);

    // Failure texts (after "Exception: ") of the client's own failures besides the status messages
    // and the limits (RequestLimits, SiteFolder).
    static QString noHostMessage(const QString& address); // platform form, no "Exception: "
    // "Refused <address>: it leads outside <place>", place being "the site folder", "the site" or
    // "the content API".
    static QString refusedMessage(const QString& address, const QString& place);
    static const QString noRemoteApiMessage;
    static const QString noDictionaryMessage;

private:
    struct Target {
        QString address; // as shown; empty when there is none
        QUrl url;
        std::optional<ContentError> refusal; // fails the request after the address has been shown
        bool missing = false; // a folder origin's file that cannot exist: answers like status 404
        QString siteFolder; // a folder origin: the folder, and the file to read below it
        QString file;
        QList<std::pair<QByteArray, QByteArray>> headers; // request headers (only the index's validators)
    };
    struct Answer {
        int status = 0; // 0 when the transfer failed
        QByteArray body; // the body of a 200 answer; the buffer goes back to _memory after use
        std::optional<ContentError> failure; // a transfer that failed (network, limits)
        QByteArray etag; // the answer's validators
        QByteArray lastModified;
    };

    // A site document, indexed: from the cache when it is unchanged, else read and indexed.
    struct Loaded {
        int status = 0; // 0 when the transfer failed
        std::optional<ContentError> failure; // the transfer failed (no status)
        std::optional<ContentError> invalid; // status 200, but the document cannot be read
        std::shared_ptr<const IndexedDocument> document;
    };
    // What the worker hands back. (Named here: g++ 12 mixes up types declared inside coroutines.)
    struct FileRead {
        bool found = false;
        QByteArray body;
        std::optional<ContentError> failure;
    };
    struct ParsedAnswer {
        JsonValue value;
        std::optional<ContentError> failure;
        QByteArray body;
    };
    struct DocumentRead {
        Loaded loaded;
        DocumentCache::Validators validators;
        QByteArray body;
    };
    struct IndexedAnswer {
        std::shared_ptr<IndexedDocument> document;
        std::optional<ContentError> invalid;
        QByteArray body;
    };
    QCoro::Task<Loaded> _document(Target target, QString label);
    // (These two take references to what the awaiting caller keeps: g++ 12 frees by-value arguments
    // of a coroutine awaited inside another one twice.)
    QCoro::Task<Loaded> _readDocument(const Target& target, const QString& label, QByteArray& buffer);
    QCoro::Task<Loaded> _indexAnswer(Answer& answer, const QString& address, const QString& label);

    Target _localTarget(const QStringList& levels, const QString& fileName) const;
    Target _remoteTarget(const QString& path) const;
    Target _dictionaryTarget(const QString& word) const;
    QCoro::Task<Answer> _get(Target target);
    QCoro::Task<Answer> _transfer(Target target); // _get without showing the address
    static const QByteArray& _bodyOf(const Answer& answer, const QString& statusMessage);
    // GET, status check, decoding and the top-level type check shared by the plain JSON operations;
    // `document` names the document in failures ("The book list").
    QCoro::Task<JsonValue> _getJson(
        Target target, QString statusMessage, JsonValue::Type expected, QString document);

    AddressReporter _showApiUrl;
    ContentSettings _settings;
    DocumentMemory _memory;
    NetworkThread _network; // every transfer, on a thread of its own
    DocumentCache _documents;
    QHash<QString, QFuture<Loaded>> _reading; // documents being read, by address
    MemoryPressure _pressure;
    // Last, so that they finish their jobs before the rest goes: one thread for documents (its
    // parser stays sized for the largest), and threads for the small work (checks, one verse's words).
    QThreadPool _documentThread;
    QThreadPool _smallWork;
    // Very last, so gone first: a wait that ends while the rest goes finds the client gone.
    Lifetime _lifetime;
};
