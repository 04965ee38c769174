#pragma once

#include "content/dictionary_entry.h"
#include "content/entity_decoder.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The lookup flow and view state that the dictionary dialog and the dictionary screen share:
// one object per opened view. The view sets `word`, calls start() after its first frame, shows
// a spinner while isLoading, then "Error: " + errorMessage when there is one, otherwise the
// entries (or "No dictionary entries found." when there are none), and calls close() when it
// goes away. changed() is the one announcement of isLoading, errorMessage and the entries.
class AnalysisProvider;

class DictionaryLookup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString word READ word WRITE setWord NOTIFY wordChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed) // null when none
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed) // entries present and not empty
    // One map per entry, in the service's order: {word, dict, meaning, decodedWord,
    // formattedMeaning, copyText, pieces, firstPieces}. `pieces` is the meaning as shown, in safe
    // rich text of bounded length each (MeaningMarkup); a view shows the first `firstPieces` of them
    // and the rest on demand. The maps are made off the interface thread.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // When the word has no entries: the nearest headwords ("Did you mean"); else empty.
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)

public:
    // Looks up through the process-wide analysis holder (what QML builds).
    explicit DictionaryLookup(QObject* parent = nullptr);
    // Looks up through the given holder.
    explicit DictionaryLookup(AnalysisProvider* provider, QObject* parent = nullptr);

    QString word() const { return _word; }
    void setWord(const QString& word);
    bool isLoading() const { return _isLoading; }
    QString errorMessage() const { return _errorMessage; }
    bool hasEntries() const { return _entries && !_entries->isEmpty(); }
    QVariantList entries() const { return _entryMaps; }
    QStringList suggestions() const { return _suggestions; }
    const std::optional<QList<DictionaryEntry>>& entryRecords() const { return _entries; }
    bool isClosed() const { return _closed; }

    // Runs the lookup flow for `word`, once: later calls, and calls after close(), do nothing.
    Q_INVOKABLE void start();
    // Looks another word up in this view (the typed word, a suggestion, a cross-reference); the
    // answer of an earlier lookup still running is then dropped.
    Q_INVOKABLE void lookUp(const QString& word);
    // The view has gone: a lookup still running applies nothing to this object any more.
    Q_INVOKABLE void close();
    // Puts "Dictionary: " + dict + "\nMeaning: " + decoded raw meaning of entry `index` on the
    // system clipboard as plain text. False (and nothing copied) for an index out of range.
    Q_INVOKABLE bool copyEntry(int index) const;

    // The text shown on an entry's page for its raw meaning (without markup).
    static QString _parseMeaning(const QString& meaning);
    // The map of one entry, as `entries` holds it.
    static QVariantMap entryMap(const DictionaryEntry& entry);
    // How much of a meaning a page shows before "Show all", in characters of rich text.
    static constexpr int firstPartLength = 20000;
    // The copy text of one entry.
    static QString copyText(const DictionaryEntry& entry);

signals:
    void wordChanged();
    void changed();

private:
    QCoro::Task<> _fetchDictionaryData();
    void _setEntries(const std::optional<QList<DictionaryEntry>>& entries, QVariantList maps);

    QPointer<AnalysisProvider> _provider;
    QString _word;
    bool _isLoading = false;
    QString _errorMessage;
    std::optional<QList<DictionaryEntry>> _entries;
    QVariantList _entryMaps;
    QStringList _suggestions;
    int _generation = 0;
    bool _started = false;
    bool _closed = false;
};
