#include "dictionary_lookup.h"

#include "analysis_provider.h"
#include "content/meaning_formatter.h"
#include "failure_text.h"
#include "holder_directory.h"
#include "lexicon/dictionary_shelf.h"
#include "lexicon/lexicon_lookup.h"
#include "lexicon/meaning_markup.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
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
    if (MeaningMarkup::isMarked(meaning))
        return MeaningMarkup::render(meaning).plain;
    return MeaningFormatter::parseMeaning(meaning, entityDecoder());
}

QVariantMap DictionaryLookup::entryMap(const DictionaryEntry& entry)
{
    const MeaningMarkup::Shown shown = MeaningMarkup::render(entry.meaning, entry.asWritten);
    int firstPieces = 0;
    qsizetype length = 0;
    while (firstPieces < shown.pieces.size() && (firstPieces == 0 || length + shown.pieces[firstPieces].size() <= firstPartLength)) {
        length += shown.pieces[firstPieces].size();
        ++firstPieces;
    }
    return QVariantMap {
        { QStringLiteral("word"), entry.word },
        { QStringLiteral("dict"), entry.dict },
        { QStringLiteral("meaning"), entry.meaning },
        { QStringLiteral("decodedWord"), entityDecoder().convert(entry.word) },
        { QStringLiteral("formattedMeaning"),
            entry.asWritten || MeaningMarkup::isMarked(entry.meaning)
                ? shown.plain
                : MeaningFormatter::parseMeaning(entry.meaning, entityDecoder()) },
        { QStringLiteral("copyText"), copyText(entry) },
        { QStringLiteral("pieces"), shown.pieces },
        { QStringLiteral("firstPieces"), firstPieces },
    };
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

void DictionaryLookup::lookUp(const QString& word)
{
    if (_closed || word.trimmed().isEmpty())
        return;
    setWord(word.trimmed());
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

void DictionaryLookup::_setEntries(const std::optional<QList<DictionaryEntry>>& entries, QVariantList maps)
{
    _entries = entries;
    _entryMaps = entries ? std::move(maps) : QVariantList();
}

// The lookup flow. This object may be closed or destroyed while the holder works; after the
// await only `self` (a guard in the coroutine frame) is read until it proves the object alive.
// The view shows the result of its own lookup, never what the holder holds at that moment (which
// may be the answer to another view's word).
QCoro::Task<> DictionaryLookup::_fetchDictionaryData()
{
    QPointer<DictionaryLookup> self(this);
    const int generation = ++_generation;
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
    if (!self || self->_closed || self->_generation != generation)
        co_return;

    // The pages' text is made off the interface thread: a meaning may be megabytes long.
    QVariantList maps;
    QStringList suggestions;
    if (result.entries) {
        const QList<DictionaryEntry> entries = *result.entries;
        const std::shared_ptr<LexiconLookup> lexicon
            = entries.isEmpty() && DictionaryShelf::instance().isOpen() ? DictionaryShelf::instance().lookup() : nullptr;
        // Made before it is awaited (GCC 12 destroys a temporary lambda's captures twice there).
        QFuture<std::pair<QVariantList, QStringList>> formatting = QtConcurrent::run([entries, lexicon, word] {
            QVariantList made;
            made.reserve(entries.size());
            for (const DictionaryEntry& entry : entries)
                made.append(entryMap(entry));
            QStringList near;
            if (lexicon)
                near = lexicon->suggestionsFor(word);
            return std::make_pair(made, near);
        });
        std::tie(maps, suggestions) = co_await formatting;
        if (!self || self->_closed || self->_generation != generation)
            co_return;
    }

    if (result.entries)
        _setEntries(result.entries, std::move(maps));
    _suggestions = suggestions;
    _errorMessage = result.entries ? QString() : result.error;
    emit changed();
    _isLoading = false;
    emit changed();
}
