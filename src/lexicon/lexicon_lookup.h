#pragma once

#include "dictionary_entry.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class LexiconFile;

// Looks a word up in several dictionary files, in their order, and answers from the first step
// that finds anything, with the entries of every file:
// 1. the word's key;
// 2. a form (synonym, alternate, inflected form) leading to headwords;
// 3. the key after folding what spellings vary in (HeadwordKey::fold);
// 4. a word typed in Latin letters: read in each Latin scheme (steps 1 to 3 again), then its
//    plain-ASCII skeleton.
// When nothing answers, suggestions() gives the nearest headwords (same start, a letter or two
// apart). A file that cannot be opened is left out with a notice naming it; the others answer.
// Thread-safe (one lookup at a time).
class LexiconLookup {
public:
    explicit LexiconLookup(QStringList files);
    ~LexiconLookup();

    struct Answer {
        QList<DictionaryEntry> entries;
        QStringList suggestions; // only when there are no entries
        QStringList notices; // "The dictionary file ... could not be read: ..."
        int step = 0; // the step that answered (1 to 4), 0 for none
    };
    Answer lookup(const QString& word);
    // The nearest headwords to a word that nothing answers ("Did you mean"): empty when the word is
    // found, nothing is near, or a file cannot be read. What the dictionary views and the lookup
    // command offer alike.
    QStringList suggestionsFor(const QString& word);
    const QStringList& files() const { return _paths; }

    static constexpr int maxSuggestions = 8;

private:
    void _open();
    QStringList _suggest(const QString& key);
    void _entriesOf(const QStringList& keys, QList<DictionaryEntry>& entries);

    QMutex _mutex;
    QStringList _paths;
    std::vector<std::unique_ptr<LexiconFile>> _files;
    QStringList _notices;
    bool _opened = false;
};
