#include "dictionary_lookup.h"

#include "analysis_provider.h"
#include "content/meaning_formatter.h"
#include "failure_text.h"
#include "shell/service_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Each lookup object decodes with its own decoder; the decoder holds no state, so one per
// process serves every view alike.
const EntityDecoder& entityDecoder()
{
    static const EntityDecoder decoder;
    return decoder;
}

} // namespace

DictionaryLookup::DictionaryLookup(QObject* parent)
    : QObject(parent)
{
}

void DictionaryLookup::setWord(const QString& word)
{
    if (word == _word)
        return;
    _word = word;
    emit wordChanged();
}

QString DictionaryLookup::_parseMeaning(const QString& meaning)
{
    return MeaningFormatter::parseMeaning(meaning, entityDecoder());
}

QString DictionaryLookup::copyText(const DictionaryEntry& entry)
{
    return QStringLiteral("Dictionary: ") + entry.dict + QStringLiteral("\nMeaning: ")
        + entityDecoder().convert(entry.meaning);
}

void DictionaryLookup::start()
{
    if (_started || _closed)
        return;
    _started = true;
    _fetchDictionaryData();
}

void DictionaryLookup::close()
{
    _closed = true;
}

bool DictionaryLookup::copyEntry(int index) const
{
    if (!_entries || index < 0 || index >= _entries->size())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(copyText(_entries->at(index)), QClipboard::Clipboard);
    return true;
}

void DictionaryLookup::_setEntries(const std::optional<QList<DictionaryEntry>>& entries)
{
    _entries = entries;
    _entryMaps.clear();
    if (!entries)
        return;
    _entryMaps.reserve(entries->size());
    for (const DictionaryEntry& entry : *entries) {
        _entryMaps.append(QVariantMap {
            { QStringLiteral("word"), entry.word },
            { QStringLiteral("dict"), entry.dict },
            { QStringLiteral("meaning"), entry.meaning },
            { QStringLiteral("decodedWord"), entityDecoder().convert(entry.word) },
            { QStringLiteral("formattedMeaning"), _parseMeaning(entry.meaning) },
            { QStringLiteral("copyText"), copyText(entry) },
        });
    }
}

// The lookup flow. This object may be closed or destroyed while the holder works; after the
// await only `self` (a guard in the coroutine frame) is read until it proves the object alive.
QCoro::Task<> DictionaryLookup::_fetchDictionaryData()
{
    QPointer<DictionaryLookup> self(this);
    const QString word = _word;
    _isLoading = true;
    emit changed();

    QPointer<AnalysisProvider> provider;
    bool failed = false;
    QString failure;
    try {
        provider = ServiceRegistry::instance().analysisProvider();
        co_await provider->loadDictionaryEntries(word);
    } catch (...) {
        failed = true;
        failure = failureText(std::current_exception());
    }
    if (!self || self->_closed)
        co_return;

    if (failed) {
        _errorMessage = failure;
        emit changed();
    } else if (provider) {
        _setEntries(provider->dictionaryEntries());
        _errorMessage = provider->dictionaryError();
        emit changed();
    }
    // (A holder that went away during the await leaves nothing to copy.)
    _isLoading = false;
    emit changed();
}
