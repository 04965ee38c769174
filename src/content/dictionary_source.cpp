#include "dictionary_source.h"

#include "api_client.h"
#include "console.h"
#include "content_error.h"
#include "off_thread.h"
#include "sqlite_dictionary.h"

#include <QCoroFuture>
#include <QUrl>
#include <optional>

const QString DictionarySource::noDictionaryMessage = QStringLiteral("No dictionary is set up for this reader.");

DictionarySource::DictionarySource(ApiClient* client)
    : _client(client)
{
    const QString setting = client->settings().dictionaryBase;
    if (!setting.isEmpty() && !isServiceAddress(setting))
        _offline = std::make_shared<SqliteDictionary>(setting);
}

DictionarySource::~DictionarySource() = default;

namespace {
DictionarySource::Spellings& spellingsOfWords()
{
    static DictionarySource::Spellings spellings;
    return spellings;
}
}

void DictionarySource::setSpellings(Spellings spellings) { spellingsOfWords() = std::move(spellings); }

bool DictionarySource::isServiceAddress(const QString& setting)
{
    return setting.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || setting.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString DictionarySource::unreachableMessage(const QString& host, const QString& reason)
{
    return QStringLiteral("The dictionary service at %1 could not be reached: %2").arg(host, reason);
}

bool DictionarySource::_isAnswerFailure(const QString& text)
{
    // The client's own failures (a status, a time limit) begin with "Exception: "; a body that is
    // not JSON, or JSON of the wrong form, is told as such and names the answer's address. What is
    // left is the transfer's own failure: the service was not reached or broke off.
    return text.startsWith(QLatin1String("Exception: ")) || text.contains(QLatin1String("JSON"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("FormatException")) || text.contains(ApiClient::dictionaryPath);
}

QCoro::Task<QList<DictionaryEntry>> DictionarySource::lookup(QString word)
{
    if (_offline) {
        struct Answer {
            QList<DictionaryEntry> entries;
            QStringList notices;
        };
        // The spellings the typed word may stand for, the first one the dictionary has answering.
        const QStringList spellings = spellingsOfWords() ? spellingsOfWords()(word) : QStringList { word };
        // The dictionary lives as long as its last lookup, also when the source goes first. (The
        // future is made before it is awaited: no temporary lives across the suspension.)
        QFuture<Answer> pending = OffThread::run([dictionary = _offline, spellings] {
            Answer answer;
            for (const QString& spelling : spellings) {
                answer.entries = dictionary->lookup(spelling, &answer.notices);
                if (!answer.entries.isEmpty())
                    break;
            }
            return answer;
        });
        const Answer answer = co_await pending;
        for (const QString& notice : answer.notices)
            Console::write(QStringLiteral("⚠️ ") + notice);
        _notices << answer.notices;
        co_return answer.entries;
    }
    if (_client->settings().dictionaryBase.isEmpty())
        throw ContentError::exception(noDictionaryMessage);
    co_return co_await _askService(std::move(word));
}

QCoro::Task<QList<DictionaryEntry>> DictionarySource::_askService(QString word)
{
    std::optional<QList<JsonValue>> elements;
    std::optional<ContentError> failure; // rethrown after the handler: never from inside it
    try {
        elements = co_await _client->getDictionaryData(word);
    } catch (const ContentError& error) {
        failure = error;
    }
    if (failure) {
        if (_isAnswerFailure(failure->text()))
            throw *failure;
        const QUrl base(_client->settings().dictionaryBase);
        const QString host = base.port() < 0 ? base.host() : base.host() + u':' + QString::number(base.port());
        throw ContentError::exception(unreachableMessage(host, failure->text()));
    }
    QList<DictionaryEntry> entries;
    entries.reserve(elements->size());
    for (const JsonValue& element : *elements)
        entries << DictionaryEntry::fromJson(element);
    co_return entries;
}
