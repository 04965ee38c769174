#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a reader typed, understood: the one reading of a query that the library search, the
// dictionary lookup and the search panel share.
//
// The text is cut into words (letters, digits and marks; inside a Latin word also the letters of
// the transliteration schemes: "." "~" "^" "'" and a '"' between letters). Text in double quotes is
// a phrase: its words in that order. A word may be typed in Devanagari or any other Indic script,
// in IAST, ISO 15919, Harvard-Kyoto, SLP1, ITRANS or Velthuis, or in plain ASCII as English
// writing spells Sanskrit ("krishna", "shiva", "gita"). Every scheme that can read all the Latin
// words of the query gives one reading; each word then has
// - its exact keys: the Devanagari the word stands for in each reading (aligned by reading, so
//   the words of a phrase are read alike), which find exact spellings first;
// - its loose keys: the skeletons of those readings and of the plain English spelling (see
//   SearchKeys), which find what differs only by vowel length, aspiration and the like;
// - its meaning key: the word as an English word of a meaning.
// Query syntax of the index (operators, column names, stars) is never more than text.
class QueryReader {
public:
    struct Word {
        QString typed;
        QStringList exact; // one per reading
        QStringList loose; // distinct, the readings' order first
        QString meaning; // "" for a word that is not Latin
    };
    struct Group {
        qsizetype first = 0;
        qsizetype count = 0;
        bool phrase = false;
    };

    explicit QueryReader(const QString& text);

    bool isEmpty() const { return _words.isEmpty(); }
    const QList<Word>& words() const { return _words; }
    const QList<Group>& groups() const { return _groups; }
    int readingCount() const { return _readings; }
    // The last word stands alone (not in a phrase): it may be cut short (still being typed, or
    // joined by sandhi to the next word of a verse), so it is also looked up as the start of
    // longer words, after the whole words.
    bool lastWordIsOpen() const { return _lastWordIsOpen; }

    // The Devanagari words a typed word may stand for, the likeliest first, for a dictionary whose
    // keys are Devanagari: the word itself, its exact readings, then (for plain Latin) the
    // spellings its letters may stand for ("krishna": कृष्ण among them). At most `limit`.
    static QStringList lookupCandidates(const QString& word, int limit = 256);

    // The exact key with a final virama left out, as the start of longer words.
    static QString prefixOf(const QString& exactKey);

private:
    void _addWord(const QString& typed);

    QList<Word> _words;
    QList<Group> _groups;
    int _readings = 1;
    bool _lastWordIsOpen = false;
};
