#include "api_client.h"

#include "console.h"
#include "http_transfer.h"
#include "json_fields.h"
#include "local_documents.h"
#include "regular_file.h"
#include "site_folder.h"
#include "url_composer.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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

}

ApiClient::ApiClient(AddressReporter showApiUrl, ContentSettings settings, QObject* parent)
    : QObject(parent)
    , _showApiUrl(std::move(showApiUrl))
    , _settings(std::move(settings))
    , _memory(_settings.keptMemoryBytes, _settings.largeMemoryHoldMs)
{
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
    if (target.refusal)
        throw *target.refusal;
    if (target.missing)
        co_return Answer { 404, {}, std::nullopt };
    if (!target.file.isEmpty())
        co_return _readFile(target);

    QNetworkRequest request(target.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : target.headers)
        request.setRawHeader(name, value);
    const HttpTransfer::Limits limits { _settings.requestTimeoutMs, _settings.requestDeadlineMs, _settings.maxBodyBytes };
    HttpTransfer transfer(_network, request, target.address, limits, _memory.take());
    if (!transfer.isDone())
        co_await qCoro(&transfer, &HttpTransfer::done);
    co_return Answer { transfer.status(), transfer.takeBody(), transfer.failure(), transfer.etag(),
        transfer.lastModified() };
}

ApiClient::Answer ApiClient::_readFile(const Target& target)
{
    Answer answer;
    answer.body = _memory.take();
    try {
        const bool found
            = SiteFolder::read(target.siteFolder, target.file, target.address, _settings.maxBodyBytes, answer.body);
        answer.status = found ? 200 : 404;
    } catch (...) {
        _memory.giveBack(std::move(answer.body));
        throw;
    }
    return answer;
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
    const QString address = target.address;
    Answer answer = co_await _get(std::move(target));
    const auto recycle = qScopeGuard([&] { _memory.giveBack(std::move(answer.body)); });
    const QByteArray& body = _bodyOf(answer, statusMessage);
    co_return requireType(JsonValue::parse(body, document + QLatin1Char(' ') + address), expected, address);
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
    QString address;
    std::optional<ContentError> failure; // rethrown after the handler: never from inside it
    try {
        const Target target = _localTarget(UrlComposer::localLevels(book, part, section), QStringLiteral("slokas.json"));
        address = target.address;
        Answer answer = co_await _get(target);
        const auto recycle = qScopeGuard([&] { _memory.giveBack(std::move(answer.body)); });
        if (answer.failure) // no status came: no status line
            throw *answer.failure;
        Console::write(QStringLiteral("📡 HTTP Status: ") + statusText(answer.status));
        const QByteArray& body = _bodyOf(answer, QStringLiteral("HTTP error "));
        co_return LocalDocuments::readSlokas(body, chapter, address);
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
    // The chapter's own analysis document when there is one, else the one of its folder.
    const QStringList levels = UrlComposer::localLevels(book, part, section);
    const bool chapterFolder = !UrlComposer::isUnsafeFolderName(chapter);
    Target target = _localTarget(chapterFolder ? levels + QStringList { chapter } : levels, QStringLiteral("analysis.json"));
    Answer answer = co_await _get(target);
    if (chapterFolder && !answer.failure && answer.status == 404) {
        _memory.giveBack(std::move(answer.body));
        target = _localTarget(levels, QStringLiteral("analysis.json"));
        answer = co_await _get(target);
    }
    const auto recycle = qScopeGuard([&] { _memory.giveBack(std::move(answer.body)); });
    if (answer.failure)
        throw *answer.failure;
    if (answer.status != 200)
        throw ContentError::exception(QStringLiteral("Failed to load analysis.json (status %1)").arg(answer.status));
    co_return LocalDocuments::readAnalysis(answer.body, chapter, slokano, target.address);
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
