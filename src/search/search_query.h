#pragma once

#include <QString>
#include <QStringList>

// What the user typed, made into a full-text query of the library index.
//
// The text is normalised as the index's keys are (NFC, without ZWNJ/ZWJ) and cut into words at
// every character that is neither a letter, a digit nor a combining mark. A Devanagari word is
// kept as it stands; any other word is folded to plain Latin (marks dropped, lower case, the
// Harvard-Kyoto "z" read as "s"), the folding the index stores beside each Devanagari key. Every
// word goes into the query as a quoted string, so quotes, operators and brackets typed by the
// user are only text.
class SearchQuery {
public:
    SearchQuery(const QString& text, bool byStem);

    bool isEmpty() const { return _words.isEmpty(); }
    const QStringList& words() const { return _words; }

    // The FTS5 expression: by word, every typed word is in a word's surface forms or its English
    // meaning, the last one as a prefix (results as one types); by stem, every typed word is a
    // whole key of the word's stem.
    QString matchExpression() const;

    // A word of the query in the Latin folding (the same rule as the index's for Latin text).
    static QString latinFolding(const QString& word);
    static bool isDevanagari(const QString& word);
    static QString normalisedKey(const QString& text);

private:
    static QString _quoted(const QString& word);

    QStringList _words;
    QStringList _meaningWords;
    bool _byStem;
};
