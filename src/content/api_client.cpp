#include "api_client.h"

#include "console.h"
#include "http_transfer.h"
#include "json_fields.h"
#include "local_documents.h"
#include "regular_file.h"
#include "site_folder.h"
#include "url_composer.h"

#include "off_thread.h"

#include <QDateTime>
#include <QLocale>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <sys/stat.h>

const QString ApiClient::noRemoteApiMessage
    = QStringLiteral("No remote content API is configured");
bool ApiClient::isSendableValidator(const QByteArray& value)
{
    // Sent back as a request header: a control character (NUL, CR, LF...) could end the header
    // early or begin another.
    return !value.isEmpty()
        && std::none_of(value.cbegin(), value.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7F; });
}

const QString ApiClient::noDictionaryMessage
    = QStringLiteral("No dictionary service is configured");

namespace {

bool isHttpUrl(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// The site folder of a folder origin (a path or a file: URL), absolute and clean.
QString siteFolder(const QString& origin)
{
    const QString path = origin.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
        ? QUrl(origin).toLocalFile()
        : origin;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The top-level type check of a decoded body.
JsonValue requireType(const JsonValue& value, JsonValue::Type type, const QString& address)
{
    if (value.type() != type)
        throw ContentError::typeError(JsonFields::mismatch(QStringLiteral("the document"),
                                          type == JsonValue::Type::Array ? JsonFields::aList : JsonFields::anObject,
                                          JsonFields::describe(value)))
            .within(address);
    return value;
}

QString statusText(int status)
{
    return QString::number(status);
}

constexpr qint64 maxValidatorsBytes = 64 * 1024;

// Why a cache file cannot be written into `folder` (made when missing); "" when it can. The nearest
// part of the path that exists tells the real cause (a file in a folder's place, no permission).
QString cacheFolderProblem(const QString& folder)
{
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir()) {
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("the folder %1 cannot be written (%2)")
                .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    QString existing = folder;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink() && existing != QDir(existing).rootPath())
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(existing));
    if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("the folder %1 cannot be written (%2)")
            .arg(QDir::toNativeSeparators(existing), QString::fromLocal8Bit(std::strerror(errno)));
    return QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
}

// What tells a folder's file from its earlier self; size -1 when it cannot be told (no such file).
DocumentCache::Validators fileIdentity(const QString& file)
{
    DocumentCache::Validators identity;
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return identity;
    identity.size = qint64(info.st_size);
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    return identity;
}

// The validators of an HTTP answer that can tell a later change. A Last-Modified within a second of
// the answer's own date (or of now) cannot: the document may change again within the same second
// under the same date. Without an ETag such an answer is not kept.
DocumentCache::Validators answerValidators(const QByteArray& etag, const QByteArray& lastModified)
{
    DocumentCache::Validators validators;
    validators.etag = etag;
    if (!lastModified.isEmpty()) {
        // The HTTP date form, "Sun, 06 Nov 1994 08:49:37 GMT".
        QDateTime modified = QLocale::c().toDateTime(
            QString::fromLatin1(lastModified).trimmed(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        modified.setTimeSpec(Qt::UTC);
        if (modified.isValid() && modified.secsTo(QDateTime::currentDateTimeUtc()) >= 2)
            validators.lastModified = lastModified;
    }
    return validators;
}

// The document's label in failures: "The verses document <address>".
QString documentLabel(const QString& fileName, const QString& address)
{
    return (fileName == QLatin1String("slokas.json") ? QStringLiteral("The verses document ")
                                                     : QStringLiteral("The analysis document "))
        + address;
}

}

ApiClient::ApiClient(AddressReporter showApiUrl, ContentSettings settings, QObject* parent)
    : QObject(parent)
    , _showApiUrl(std::move(showApiUrl))
    , _settings(std::move(settings))
    , _memory(_settings.keptMemoryBytes, _settings.largeMemoryHoldMs)
    , _documents(_settings.documentCacheBytes)
{
    _documentThread.setMaxThreadCount(1);
    _documentThread.setExpiryTimeout(-1); // the thread, and with it its parser, stays
    _smallWork.setMaxThreadCount(2);
    _smallWork.setExpiryTimeout(-1);
    _memory.setWorker(&_documentThread);
    connect(&_pressure, &MemoryPressure::asked, this, &ApiClient::trimMemory);
    // The memory of a document dropped to keep the limit serves the next document read.
    _documents.onDropped = [this](std::shared_ptr<IndexedDocument> document) {
        if (document.use_count() == 1)
            _memory.giveBack(document->takeBody());
    };
}

void ApiClient::trimMemory()
{
    _documents.trimTo(0);
    _memory.releaseAll();
}

QString ApiClient::refusedMessage(const QString& address, const QString& place)
{
    return QStringLiteral("Refused %1: it leads outside %2").arg(address, place);
}

QString ApiClient::noHostMessage(const QString& address)
{
    return QStringLiteral("No site is set to resolve the local address %1 against")
        .arg(address);
}

ApiClient::Target ApiClient::_localTarget(const QStringList& levels, const QString& fileName) const
{
    QStringList segments;
    for (const QString& level : levels)
        segments << UrlComposer::segment(level);
    QString path = localBaseUrl;
    if (!segments.isEmpty())
        path += QLatin1Char('/') + segments.join(QLatin1Char('/'));
    path += QLatin1Char('/') + fileName;

    const QString origin = _settings.siteOrigin;
    if (origin.isEmpty())
        return Target { path, QUrl(), ContentError::platform(noHostMessage(path)) };

    if (isHttpUrl(origin)) {
        Target target { withoutTrailingSlash(origin) + path, QUrl(), std::nullopt };
        target.url = QUrl(target.address);
        if (std::any_of(levels.cbegin(), levels.cend(), UrlComposer::isDotSegment) || !target.url.isValid())
            target.refusal = ContentError::exception(refusedMessage(target.address, QStringLiteral("the site")));
        return target;
    }

    // A folder: the file is named by the level texts themselves, each one folder name.
    const QString folder = siteFolder(origin);
    Target target;
    target.address = withoutTrailingSlash(QUrl::fromLocalFile(folder).toString()) + path;
    QString file = folder + localBaseUrl;
    for (const QString& level : levels)
        file += QLatin1Char('/') + level;
    file += QLatin1Char('/') + fileName;
    const QString clean = QDir::cleanPath(file);
    if (levels.contains(QString())) {
        target.missing = true; // no folder has an empty name: answers like a missing file
        return target;
    }
    if (std::any_of(levels.cbegin(), levels.cend(), UrlComposer::isUnsafeFolderName) || clean != file
        || !clean.startsWith(folder + QLatin1Char('/'))) {
        target.refusal = ContentError::exception(refusedMessage(target.address, QStringLiteral("the site folder")));
    } else {
        target.siteFolder = folder;
        target.file = clean;
    }
    return target;
}

ApiClient::Target ApiClient::_remoteTarget(const QString& path) const
{
    if (_settings.remoteApiBase.isEmpty())
        return Target { QString(), QUrl(), ContentError::exception(noRemoteApiMessage) };
    Target target { withoutTrailingSlash(_settings.remoteApiBase) + QLatin1Char('/') + path, QUrl(), std::nullopt };
    target.url = QUrl(target.address);
    if (UrlComposer::hasDotSegment(path))
        target.refusal = ContentError::exception(refusedMessage(target.address, QStringLiteral("the content API")));
    return target;
}

ApiClient::Target ApiClient::_dictionaryTarget(const QString& word) const
{
    if (_settings.dictionaryBase.isEmpty())
        return Target { QString(), QUrl(), ContentError::exception(noDictionaryMessage) };
    Target target { withoutTrailingSlash(_settings.dictionaryBase) + dictionaryPath + QStringLiteral("?word=")
            + UrlComposer::queryComponent(word),
        QUrl(), std::nullopt };
    target.url = QUrl(target.address);
    return target;
}

QCoro::Task<ApiClient::Answer> ApiClient::_get(Target target)
{
    if (!target.address.isEmpty() && _showApiUrl)
        _showApiUrl(target.address);
    co_return co_await _transfer(std::move(target));
}

QCoro::Task<ApiClient::Answer> ApiClient::_transfer(Target target)
{
    const Lifetime::Watch alive = _lifetime.watch();
    if (target.refusal)
        throw *target.refusal;
    if (target.missing)
        co_return Answer { 404, {}, std::nullopt };
    if (!target.file.isEmpty()) {
        QByteArray buffer = _memory.take();
        const qint64 maxBytes = _settings.maxBodyBytes;
        // Named, not temporaries of the await: g++ 12 destroys those twice.
        auto work1 = [target, buffer = std::move(buffer), maxBytes]() mutable {
            FileRead done;
            try {
                done.found = SiteFolder::read(target.siteFolder, target.file, target.address, maxBytes, buffer);
            } catch (const ContentError& error) {
                done.failure = error;
            }
            done.body = std::move(buffer);
            return done;
        };
        auto future1 = OffThread::start(&_documentThread, std::move(work1));
        auto outcome1 = co_await future1;
        alive.check();
        future1 = {}; // the future keeps a copy of the result: the buffers would stay shared
        FileRead read = outcome1.take();
        if (read.failure) {
            _memory.giveBack(std::move(read.body));
            throw *read.failure;
        }
        co_return Answer { read.found ? 200 : 404, std::move(read.body), std::nullopt };
    }

    QNetworkRequest request(target.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : target.headers)
        request.setRawHeader(name, value);
    const HttpTransfer::Limits limits { _settings.requestTimeoutMs, _settings.requestDeadlineMs, _settings.maxBodyBytes };
    // Named, not a temporary of the await: g++ 12 destroys those twice.
    auto future8 = _network.get(request, target.address, limits, _memory.take());
    const std::shared_ptr<NetworkThread::Answer> answered = co_await future8;
    future8 = {};
    alive.check();
    NetworkThread::Answer& got = *answered;
    co_return Answer { got.status, std::move(got.body), std::move(got.failure), std::move(got.etag),
        std::move(got.lastModified) };
}

const QByteArray& ApiClient::_bodyOf(const Answer& answer, const QString& statusMessage)
{
    if (answer.failure)
        throw *answer.failure;
    if (answer.status != 200)
        throw ContentError::exception(statusMessage + statusText(answer.status));
    return answer.body;
}

QCoro::Task<JsonValue> ApiClient::_getJson(
    Target target, QString statusMessage, JsonValue::Type expected, QString document)
{
    const Lifetime::Watch alive = _lifetime.watch();
    const QString address = target.address;
    Answer answer = co_await _get(std::move(target));
    const auto recycle = qScopeGuard([&] { _memory.giveBack(std::move(answer.body)); });
    _bodyOf(answer, statusMessage);
    const QString label = document + QLatin1Char(' ') + address;
    // Named, not temporaries of the await: g++ 12 destroys those twice.
    auto work2 = [this, body = std::move(answer.body), label]() mutable {
        ParsedAnswer done;
        try {
            done.value = JsonValue::parse(body, label);
        } catch (const ContentError& error) {
            done.failure = error;
        }
        _memory.afterParse();
        done.body = std::move(body);
        return done;
    };
    auto future2 = OffThread::start(&_documentThread, std::move(work2));
    auto outcome2 = co_await future2;
    alive.check();
    future2 = {}; // the future keeps a copy of the result: the buffers would stay shared
    ParsedAnswer parsed = outcome2.take();
    answer.body = std::move(parsed.body);
    if (parsed.failure)
        throw *parsed.failure;
    co_return requireType(parsed.value, expected, address);
}

QCoro::Task<QList<JsonValue>> ApiClient::fetchBooksJson()
{
    const JsonValue list = co_await _getJson(_localTarget({}, QStringLiteral("books.json")),
        QStringLiteral("Failed to fetch books.json: "), JsonValue::Type::Array, QStringLiteral("The book list"));
    co_return list.elements();
}

QCoro::Task<QList<JsonValue>> ApiClient::getJsonList(QString path)
{
    const JsonValue list = co_await _getJson(
        _remoteTarget(path), QStringLiteral("Failed to load data: "), JsonValue::Type::Array, QStringLiteral("The answer"));
    co_return list.elements();
}

QCoro::Task<JsonValue> ApiClient::getJsonMap(QString path)
{
    co_return co_await _getJson(
        _remoteTarget(path), QStringLiteral("Failed to load data: "), JsonValue::Type::Object, QStringLiteral("The answer"));
}

QCoro::Task<ShlokaCollection> ApiClient::getSlokamsFromLocal(
    QString book, QString part, QString section, QString chapter)
{
    const Lifetime::Watch alive = _lifetime.watch();
    QString address;
    std::optional<ContentError> failure; // rethrown after the handler: never from inside it
    try {
        const QString fileName = QStringLiteral("slokas.json");
        const Target target = _localTarget(UrlComposer::localLevels(book, part, section), fileName);
        address = target.address;
        const Loaded loaded = co_await _document(target, documentLabel(fileName, address));
        if (loaded.failure) // no status came: no status line
            throw *loaded.failure;
        Console::write(QStringLiteral("📡 HTTP Status: ") + statusText(loaded.status));
        if (loaded.status != 200)
            throw ContentError::exception(QStringLiteral("HTTP error ") + statusText(loaded.status));
        if (loaded.invalid)
            throw *loaded.invalid;
        const std::shared_ptr<const IndexedDocument> document = loaded.document;
        Console::write(QStringLiteral("📦 slokas.json loaded — total entries: %1").arg(document->total()));
        if (document->failure())
            throw *document->failure();
        // Named, not temporaries of the await: g++ 12 destroys those twice.
        auto work3 = [document, chapter] { return document->chapter(chapter); };
        auto future3 = OffThread::start(&_smallWork, std::move(work3));
        auto outcome3 = co_await future3;
        alive.check();
        future3 = {}; // the future keeps a copy of the result: the buffers would stay shared
        const QList<JsonValue> kept = outcome3.take();
        co_return LocalDocuments::collectSlokas(kept, chapter);
    } catch (const ContentError& error) {
        failure = error;
    }
    Console::write(QStringLiteral("❌ getSlokamsFromLocal failed: ") + failure->text());
    // C++ keeps no stack trace: the trace names the operation, its arguments and its address.
    Console::write(QStringLiteral("🪵 Stack trace:\n#0      ApiClient::getSlokamsFromLocal(%1, %2, %3, %4)\n"
                                  "#1      GET %5")
                       .arg(book, part, section, chapter, address));
    throw *failure;
}

QCoro::Task<AnalysisList> ApiClient::getSlokaAnalysisFromLocal(
    QString book, QString part, QString section, QString chapter, QString slokano)
{
    const Lifetime::Watch alive = _lifetime.watch();
    // The chapter's own analysis document when there is one, else the one of its folder.
    const QString fileName = QStringLiteral("analysis.json");
    const QStringList levels = UrlComposer::localLevels(book, part, section);
    const bool chapterFolder = !UrlComposer::isUnsafeFolderName(chapter);
    Target target = _localTarget(chapterFolder ? levels + QStringList { chapter } : levels, fileName);
    Loaded loaded = co_await _document(target, documentLabel(fileName, target.address));
    if (chapterFolder && !loaded.failure && loaded.status == 404) {
        target = _localTarget(levels, fileName);
        loaded = co_await _document(target, documentLabel(fileName, target.address));
    }
    if (loaded.failure)
        throw *loaded.failure;
    if (loaded.status != 200)
        throw ContentError::exception(QStringLiteral("Failed to load analysis.json (status %1)").arg(loaded.status));
    if (loaded.invalid)
        throw *loaded.invalid;
    const std::shared_ptr<const IndexedDocument> document = loaded.document;
    if (document->failure())
        throw *document->failure();
    // Named, not temporaries of the await: g++ 12 destroys those twice.
    auto work4 = [document, chapter, slokano] { return document->verse(chapter, slokano); };
    auto future4 = OffThread::start(&_smallWork, std::move(work4));
    auto outcome4 = co_await future4;
    alive.check();
    future4 = {}; // the future keeps a copy of the result: the buffers would stay shared
    co_return outcome4.take();
}

QCoro::Task<ApiClient::Loaded> ApiClient::_document(Target target, QString label)
{
    const Lifetime::Watch alive = _lifetime.watch();
    const QString address = target.address;
    if (!address.isEmpty() && _showApiUrl)
        _showApiUrl(address);
    if (target.refusal)
        throw *target.refusal;
    if (target.missing) {
        _documents.remove(address);
        co_return Loaded { 404 };
    }

    if (const DocumentCache::Entry* kept = _documents.find(address)) {
        DocumentCache::Entry entry = *kept;
        if (!target.file.isEmpty()) {
            const QString file = target.file;
            // Named, not temporaries of the await: g++ 12 destroys those twice.
            auto work5 = [file] { return fileIdentity(file); };
            auto future5 = OffThread::start(&_smallWork, std::move(work5));
            auto outcome5 = co_await future5;
            alive.check();
            future5 = {}; // the future keeps a copy of the result: the buffers would stay shared
            const DocumentCache::Validators now = outcome5.take();
            if (entry.validators.sameFile(now))
                co_return Loaded { 200, std::nullopt, std::nullopt, entry.document };
        } else {
            // Asked with the kept document's validators: 304 keeps it, anything else is the answer.
            Target conditional = target;
            if (!entry.validators.etag.isEmpty())
                conditional.headers.append({ "If-None-Match", entry.validators.etag });
            if (!entry.validators.lastModified.isEmpty())
                conditional.headers.append({ "If-Modified-Since", entry.validators.lastModified });
            Answer answer = co_await _transfer(std::move(conditional));
            if (answer.status == 304) {
                _memory.giveBack(std::move(answer.body));
                co_return Loaded { 200, std::nullopt, std::nullopt, entry.document };
            }
            entry = {};
            if (answer.status != 0) { // a transfer that failed tells nothing about the document
                // Its memory serves the next document read when no one reads it any more.
                std::shared_ptr<IndexedDocument> stale = _documents.remove(address);
                if (stale && stale.use_count() == 1)
                    _memory.giveBack(stale->takeBody());
            }
            Loaded loaded = co_await _indexAnswer(answer, address, label);
            co_return loaded;
        }
        // Changed: read again, into the old document's memory when no one reads it any more.
        entry = {};
        std::shared_ptr<IndexedDocument> stale = _documents.remove(address);
        if (stale && stale.use_count() == 1)
            _memory.giveBack(stale->takeBody());
    }

    // Loads of one document that overlap read it once.
    if (const auto reading = _reading.constFind(address); reading != _reading.cend()) {
        QFuture<Loaded> pending = *reading;
        Loaded shared = co_await pending;
        alive.check();
        co_return shared;
    }
    QPromise<Loaded> promise;
    _reading.insert(address, promise.future());
    promise.start();
    Loaded loaded;
    try {
        QByteArray buffer = _memory.take();
        loaded = co_await _readDocument(target, label, buffer);
    } catch (const ContentError& error) {
        loaded = Loaded {};
        loaded.failure = error;
    } catch (const std::exception& error) {
        loaded = Loaded {};
        loaded.failure = ContentError::platform(QString::fromLocal8Bit(error.what()));
    } catch (const ObjectGone&) {
        // The client went while the document was read: loads waiting for it learn the same.
        promise.setException(std::current_exception());
        promise.finish();
        throw;
    }
    _reading.remove(address);
    promise.addResult(loaded);
    promise.finish();
    co_return loaded;
}

QCoro::Task<ApiClient::Loaded> ApiClient::_readDocument(const Target& target, const QString& label, QByteArray& buffer)
{
    const Lifetime::Watch alive = _lifetime.watch();
    const QString address = target.address;
    if (target.file.isEmpty()) { // over HTTP
        _memory.giveBack(std::move(buffer));
        // (Each await a statement of its own: g++ 12 destroys a temporary of an await nested in another
        // await's arguments twice.)
        Answer answer = co_await _transfer(target);
        Loaded loaded = co_await _indexAnswer(answer, address, label);
        co_return loaded;
    }
    // A folder: the file's identity is taken before it is read, so a change while it is read shows
    // as a change at the next check.
    const qint64 maxBytes = _settings.maxBodyBytes;
    // Named, not temporaries of the await: g++ 12 destroys those twice.
    auto work6 = [this, target, label, maxBytes, buffer = std::move(buffer)]() mutable {
        DocumentRead done;
        done.validators = fileIdentity(target.file);
        try {
            if (!SiteFolder::read(target.siteFolder, target.file, target.address, maxBytes, buffer)) {
                done.loaded.status = 404;
                done.body = std::move(buffer);
                return done;
            }
        } catch (const ContentError& error) {
            done.loaded.failure = error;
            done.body = std::move(buffer);
            return done;
        }
        done.loaded.status = 200;
        try {
            done.loaded.document = IndexedDocument::index(std::move(buffer), label, target.address);
        } catch (const ContentError& error) {
            done.loaded.invalid = error;
            done.body = std::move(buffer);
        }
        _memory.afterParse();
        return done;
    };
    auto future6 = OffThread::start(&_documentThread, std::move(work6));
    auto outcome6 = co_await future6;
    alive.check();
    future6 = {}; // the future keeps a copy of the result: the buffers would stay shared
    DocumentRead read = outcome6.take();
    _memory.giveBack(std::move(read.body));
    if (read.loaded.document && !read.loaded.document->failure())
        _documents.insert(address,
            DocumentCache::Entry { std::const_pointer_cast<IndexedDocument>(read.loaded.document), read.validators });
    co_return read.loaded;
}

QCoro::Task<ApiClient::Loaded> ApiClient::_indexAnswer(Answer& answer, const QString& address, const QString& label)
{
    const Lifetime::Watch alive = _lifetime.watch();
    Loaded loaded;
    loaded.status = answer.status;
    loaded.failure = answer.failure;
    if (answer.failure || answer.status != 200) {
        _memory.giveBack(std::move(answer.body));
        co_return loaded;
    }
    // Named, not temporaries of the await: g++ 12 destroys those twice.
    auto work7 = [this, body = std::move(answer.body), label, address]() mutable {
        IndexedAnswer done;
        try {
            done.document = IndexedDocument::index(std::move(body), label, address);
        } catch (const ContentError& error) {
            done.invalid = error;
            done.body = std::move(body);
        }
        _memory.afterParse();
        return done;
    };
    auto future7 = OffThread::start(&_documentThread, std::move(work7));
    auto outcome7 = co_await future7;
    alive.check();
    future7 = {}; // the future keeps a copy of the result: the buffers would stay shared
    IndexedAnswer indexed = outcome7.take();
    _memory.giveBack(std::move(indexed.body));
    loaded.invalid = indexed.invalid;
    loaded.document = indexed.document;
    const DocumentCache::Validators validators = answerValidators(answer.etag, answer.lastModified);
    if (indexed.document && !indexed.document->failure() && validators.canRevalidate())
        _documents.insert(address, DocumentCache::Entry { indexed.document, validators });
    co_return loaded;
}

QCoro::Task<QList<JsonValue>> ApiClient::getDictionaryData(QString word)
{
    const JsonValue list = co_await _getJson(_dictionaryTarget(word), QStringLiteral("Failed to load dictionary data: "),
        JsonValue::Type::Array, QStringLiteral("The dictionary answer"));
    co_return list.elements();
}

QCoro::Task<QString> ApiClient::fetchSearchIndex(QString cacheFile)
{
    if (_settings.siteOrigin.isEmpty()) // no site: no library to search
        co_return QString();
    Target target = _localTarget({}, searchIndexName);
    if (target.refusal || target.missing) {
        if (!target.address.isEmpty() && _showApiUrl)
            _showApiUrl(target.address);
        if (target.refusal)
            throw *target.refusal;
        co_return QString();
    }
    if (!target.file.isEmpty()) { // a folder site: its own file, inside the folder once links are followed
        const QString real = QFileInfo(target.file).canonicalFilePath();
        if (real.isEmpty())
            co_return QString();
        if (!real.startsWith(QFileInfo(target.siteFolder).canonicalFilePath() + QLatin1Char('/'))) {
            if (_showApiUrl)
                _showApiUrl(target.address);
            throw ContentError::exception(SiteFolder::outsideMessage(target.address));
        }
        co_return real;
    }

    const QString validatorsFile = cacheFile + QStringLiteral(".validators");
    const bool cached = QFileInfo(cacheFile).isFile();
    if (cached) {
        // Only a small regular file, and only validators a request line can carry.
        const RegularFile::Read validators = RegularFile::read(validatorsFile, maxValidatorsBytes);
        if (validators.status == RegularFile::Read::Ok) {
            const QList<QByteArray> lines = validators.bytes.split('\n');
            if (lines.size() >= 2 && isSendableValidator(lines[0]))
                target.headers.append({ "If-None-Match", lines[0] });
            if (lines.size() >= 2 && isSendableValidator(lines[1]))
                target.headers.append({ "If-Modified-Since", lines[1] });
        }
    }
    Answer answer = co_await _get(std::move(target));
    const auto recycle = qScopeGuard([&] { _memory.giveBack(std::move(answer.body)); });
    if (answer.status == 404 || answer.status == 410)
        co_return QString();
    if (answer.status == 304 && cached)
        co_return cacheFile;
    if (answer.failure || answer.status != 200) {
        if (cached)
            co_return cacheFile;
        _bodyOf(answer, QStringLiteral("Failed to load search.sqlite: "));
    }
    // Written beside the copy under another name and renamed into place: never a half-written index.
    const QString folderProblem = cacheFolderProblem(QFileInfo(cacheFile).absolutePath());
    if (!folderProblem.isEmpty())
        throw ContentError::exception(QStringLiteral("The search index could not be kept in %1: %2")
                                          .arg(QDir::toNativeSeparators(cacheFile), folderProblem));
    QSaveFile index(cacheFile);
    if (!index.open(QIODevice::WriteOnly) || index.write(answer.body) != answer.body.size() || !index.commit())
        throw ContentError::exception(QStringLiteral("The search index could not be kept in %1: %2")
                                          .arg(QDir::toNativeSeparators(cacheFile), index.errorString()));
    QSaveFile validators(validatorsFile);
    if (validators.open(QIODevice::WriteOnly)) {
        // A validator with a control character is not one to send back: it is not kept.
        validators.write((isSendableValidator(answer.etag) ? answer.etag : QByteArray()) + '\n'
            + (isSendableValidator(answer.lastModified) ? answer.lastModified : QByteArray()) + '\n');
        validators.commit();
    }
    co_return cacheFile;
}
