#include "api_client.h"

#include <cstring>

#include "console.h"
#include "json_fields.h"
#include "local_documents.h"
#include "url_composer.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

const QString ApiClient::noRemoteApiMessage
    = QStringLiteral("No remote content API is configured (set --api-base or QUILLORAS_API_BASE)");
const QString ApiClient::noDictionaryMessage
    = QStringLiteral("No dictionary service is configured (set --dictionary-base or QUILLORAS_DICTIONARY_BASE)");

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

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

QString refusedMessage(const QString& address)
{
    return QStringLiteral("Refused an address that would leave its folder: %1").arg(address);
}

// The top-level type check of a decoded body.
// The whole body, read into a buffer with the JSON parser's padding after it so that a large
// document is parsed in place instead of being copied first.
QByteArray readPadded(QIODevice* device)
{
    const qint64 available = device->bytesAvailable();
    QByteArray body;
    body.resize(available + JsonValue::parsePadding);
    std::memset(body.data() + available, 0, JsonValue::parsePadding); // the parser may read the padding
    const qint64 read = device->read(body.data(), available);
    body.resize(read > 0 ? read : 0);
    if (read >= 0 && read < available)
        body += device->readAll();
    return body;
}

JsonValue requireType(const JsonValue& value, JsonValue::Type type, const QString& address)
{
    if (value.type() != type)
        throw ContentError::typeError(JsonFields::mismatch(
            value.typeName(), type == JsonValue::Type::Array ? QStringLiteral("List") : QStringLiteral("Map"), address));
    return value;
}

QString statusText(int status)
{
    return QString::number(status);
}

}

ApiClient::ApiClient(AddressReporter showApiUrl, ContentSettings settings, QObject* parent)
    : QObject(parent)
    , _showApiUrl(std::move(showApiUrl))
    , _settings(std::move(settings))
{
}

QString ApiClient::timeoutMessage(int timeoutMs, const QString& address)
{
    const QString limit = timeoutMs % 1000 == 0 ? QStringLiteral("%1 s").arg(timeoutMs / 1000)
                                                : QStringLiteral("%1 ms").arg(timeoutMs);
    return QStringLiteral("Request timed out after %1: %2").arg(limit, address);
}

QString ApiClient::noHostMessage(const QString& address)
{
    return QStringLiteral("No host specified in URI %1").arg(address);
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
            target.refusal = ContentError::exception(refusedMessage(target.address));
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
        || !clean.startsWith(folder + QLatin1Char('/')))
        target.refusal = ContentError::exception(refusedMessage(target.address));
    else
        target.url = QUrl::fromLocalFile(clean);
    return target;
}

ApiClient::Target ApiClient::_remoteTarget(const QString& path) const
{
    if (_settings.remoteApiBase.isEmpty())
        return Target { QString(), QUrl(), ContentError::exception(noRemoteApiMessage) };
    Target target { withoutTrailingSlash(_settings.remoteApiBase) + QLatin1Char('/') + path, QUrl(), std::nullopt };
    target.url = QUrl(target.address);
    if (UrlComposer::hasDotSegment(path))
        target.refusal = ContentError::exception(refusedMessage(target.address));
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

    QNetworkRequest request(target.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(_settings.requestTimeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(_network.get(request));
    co_await reply.get();

    const QNetworkReply::NetworkError error = reply->error();
    if (target.url.isLocalFile()) {
        if (error == QNetworkReply::ContentNotFoundError)
            co_return Answer { 404, {}, std::nullopt };
        if (error != QNetworkReply::NoError)
            throw ContentError::platform(reply->errorString());
        co_return Answer { 200, readPadded(reply.get()), std::nullopt };
    }

    std::optional<ContentError> failure;
    if (error == QNetworkReply::OperationCanceledError) // nothing else aborts a request
        failure = ContentError::exception(timeoutMessage(_settings.requestTimeoutMs, target.address));
    else if (error != QNetworkReply::NoError)
        failure = ContentError::platform(reply->errorString());

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool redirectFailure
        = error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError;
    if (!status.isValid() || redirectFailure)
        throw failure.value_or(ContentError::platform(reply->errorString()));
    Answer answer { status.toInt(), {}, failure };
    if (answer.status == 200 && !failure)
        answer.body = readPadded(reply.get());
    co_return answer;
}

QByteArray ApiClient::_bodyOf(const Answer& answer, const QString& statusMessage)
{
    if (answer.status != 200)
        throw ContentError::exception(statusMessage + statusText(answer.status));
    if (answer.failure)
        throw *answer.failure;
    return answer.body;
}

QCoro::Task<JsonValue> ApiClient::_getJson(Target target, QString statusMessage, JsonValue::Type expected)
{
    const QString address = target.address;
    const Answer answer = co_await _get(std::move(target));
    const QByteArray body = _bodyOf(answer, statusMessage);
    co_return requireType(JsonValue::parse(body), expected, address);
}

QCoro::Task<QList<JsonValue>> ApiClient::fetchBooksJson()
{
    const JsonValue list = co_await _getJson(_localTarget({}, QStringLiteral("books.json")),
        QStringLiteral("Failed to fetch books.json: "), JsonValue::Type::Array);
    co_return list.elements();
}

QCoro::Task<QList<JsonValue>> ApiClient::getJsonList(QString path)
{
    const JsonValue list
        = co_await _getJson(_remoteTarget(path), QStringLiteral("Failed to load data: "), JsonValue::Type::Array);
    co_return list.elements();
}

QCoro::Task<JsonValue> ApiClient::getJsonMap(QString path)
{
    co_return co_await _getJson(_remoteTarget(path), QStringLiteral("Failed to load data: "), JsonValue::Type::Object);
}

QCoro::Task<ShlokaCollection> ApiClient::getSlokamsFromLocal(
    QString book, QString part, QString section, QString chapter)
{
    QString address;
    std::optional<ContentError> failure; // rethrown after the handler: never from inside it
    try {
        const Target target = _localTarget(UrlComposer::localLevels(book, part, section), QStringLiteral("slokas.json"));
        address = target.address;
        const Answer answer = co_await _get(target);
        Console::write(QStringLiteral("📡 HTTP Status: ") + statusText(answer.status));
        const QByteArray body = _bodyOf(answer, QStringLiteral("HTTP error "));
        co_return LocalDocuments::readSlokas(body, chapter);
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
    const Answer answer
        = co_await _get(_localTarget(UrlComposer::localLevels(book, part, section), QStringLiteral("analysis.json")));
    if (answer.status != 200)
        throw ContentError::exception(QStringLiteral("Failed to load analysis.json (status %1)").arg(answer.status));
    const QByteArray body = _bodyOf(answer, QString());
    co_return LocalDocuments::readAnalysis(body, chapter, slokano);
}

QCoro::Task<QList<JsonValue>> ApiClient::getDictionaryData(QString word)
{
    const JsonValue list = co_await _getJson(
        _dictionaryTarget(word), QStringLiteral("Failed to load dictionary data: "), JsonValue::Type::Array);
    co_return list.elements();
}
