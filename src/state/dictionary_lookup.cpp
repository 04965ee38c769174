#include "dictionary_lookup.h"

#include "analysis_provider.h"
#include "content/meaning_formatter.h"
#include "failure_text.h"
#include "holder_directory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <stdexcept>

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
    : DictionaryLookup(HolderDirectory::analysisProvider(), parent)
{
}

DictionaryLookup::DictionaryLookup(AnalysisProvider* provider, QObject* parent)
    : QObject(parent)
    , _provider(provider)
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
// The view shows the result of its own lookup, never what the holder holds at that moment (which
// may be the answer to another view's word).
QCoro::Task<> DictionaryLookup::_fetchDictionaryData()
{
    QPointer<DictionaryLookup> self(this);
    const QString word = _word;
    const QPointer<AnalysisProvider> provider = _provider;
    _isLoading = true;
    emit changed();

    DictionaryResult result;
    try {
        if (!provider)
            throw std::runtime_error("The dictionary is not available.");
        result = co_await provider->loadDictionaryEntries(word);
    } catch (...) {
        result.entries.reset();
        result.error = failureText(std::current_exception());
    }
    if (!self || self->_closed)
        co_return;

    if (result.entries)
        _setEntries(result.entries);
    _errorMessage = result.entries ? QString() : result.error;
    emit changed();
    _isLoading = false;
    emit changed();
}
