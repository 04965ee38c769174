#include "dictionary_source.h"

#include "api_client.h"
#include "console.h"
#include "content_error.h"
#include "offline_lexicon.h"
#include "sqlite_dictionary.h"

#include <QCoroFuture>
#include <QDebug>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

const QString DictionarySource::noDictionaryMessage = QStringLiteral("No dictionary is set up for this reader.");

DictionarySource::DictionarySource(ApiClient* client)
    : _client(client)
{
    const QString setting = client->settings().dictionaryBase;
    _offline = !setting.isEmpty() && !isServiceAddress(setting);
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
    if (_offline)
        co_return co_await _askOffline(_offlineLexicon(), std::move(word));
    if (_client->settings().dictionaryBase.isEmpty())
        throw ContentError::exception(noDictionaryMessage);
    // The dictionaries the reader added and switched on answer after the service.
    std::shared_ptr<OfflineLexicon> added = _addedLexicon();
    if (!added)
        co_return co_await _askService(std::move(word));
    const Lifetime::Watch alive = _lifetime.watch();
    QList<DictionaryEntry> entries;
    std::optional<ContentError> serviceFailure;
    try {
        entries = co_await _askService(word);
    } catch (const ContentError& error) {
        serviceFailure = error;
    }
    alive.check();
    QList<DictionaryEntry> fromAdded;
    std::optional<ContentError> addedFailure;
    try {
        fromAdded = co_await _askOffline(added, std::move(word));
    } catch (const ContentError& error) {
        addedFailure = error;
    }
    alive.check();
    // One side failing leaves the other's answer; the service's failure is told when nothing answers.
    if (serviceFailure && fromAdded.isEmpty())
        throw *serviceFailure;
    for (const std::optional<ContentError>& failure : { serviceFailure, addedFailure }) {
        if (failure)
            _notice(failure->text().mid(failure->text().startsWith(QLatin1String("Exception: ")) ? 11 : 0));
    }
    co_return entries + fromAdded;
}

std::shared_ptr<OfflineLexicon> DictionarySource::_offlineLexicon()
{
    if (std::shared_ptr<OfflineLexicon> kept = OfflineLexicon::makers().kept())
        return kept;
    if (!_lexicon) // fails (naming it) when the setting's file or folder is not there
        _lexicon = OfflineLexicon::makers().over(SqliteDictionary::dictionaryFiles(_client->settings().dictionaryBase));
    return _lexicon;
}

std::shared_ptr<OfflineLexicon> DictionarySource::_addedLexicon()
{
    if (!OfflineLexicon::isInstalled())
        return nullptr; // a process without the lexicon keeps no list of dictionaries
    std::shared_ptr<OfflineLexicon> kept = OfflineLexicon::makers().kept();
    return kept && kept->fileCount() > 0 ? kept : nullptr;
}

void DictionarySource::_notice(const QString& text)
{
    if (_notices.contains(text))
        return;
    _notices << text;
    Console::write(QStringLiteral("⚠️ ") + text);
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

QCoro::Task<QList<DictionaryEntry>> DictionarySource::_askOffline(std::shared_ptr<OfflineLexicon> lexicon, QString word)
{
    // The spellings the typed word may stand for, the first one the dictionaries answer.
    const QStringList spellings = spellingsOfWords() ? spellingsOfWords()(word) : QStringList { word };
    for (const QString& spelling : spellings) {
        QList<DictionaryEntry> entries = co_await _askOfflineSpelling(lexicon, spelling);
        if (!entries.isEmpty())
            co_return entries;
    }
    co_return QList<DictionaryEntry>();
}

QCoro::Task<QList<DictionaryEntry>> DictionarySource::_askOfflineSpelling(
    std::shared_ptr<OfflineLexicon> lexicon, QString word)
{
    const Lifetime::Watch alive = _lifetime.watch();
    struct Outcome {
        OfflineLexicon::Answer answer;
        std::optional<QString> failure;
    };
    // The future is made before it is awaited: GCC 12 destroys a lambda's captures twice when the
    // lambda is a temporary inside a co_await expression.
    QFuture<Outcome> running = QtConcurrent::run([lexicon, word] {
        Outcome result;
        try {
            result.answer = lexicon->lookup(word);
        } catch (const ContentError& error) {
            result.failure = error.text();
        }
        return result;
    });
    const Outcome outcome = co_await running;
    alive.check();
    if (outcome.failure)
        throw ContentError::exception(outcome.failure->mid(outcome.failure->startsWith(QLatin1String("Exception: ")) ? 11 : 0));
    // A file that cannot be read is left out; when none can, the lookup fails naming the first.
    const OfflineLexicon::Answer& answer = outcome.answer;
    if (!answer.notices.isEmpty() && answer.notices.size() >= lexicon->fileCount())
        throw ContentError::exception(answer.notices.first());
    for (const QString& notice : answer.notices)
        _notice(SqliteDictionary::skippedMessage(notice));
    co_return answer.entries;
}
