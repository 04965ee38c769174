/*
 * Turns what the user typed into an FTS5 match expression for the library index. The constructor
 * cuts the normalised text into words and fills two parallel lists: `_words` (the surface or stem
 * key) and `_meaningWords` (the form matched against English meanings). The two lists share
 * indices, and matchExpression pairs them by that index. A Devanagari word goes into both lists
 * unchanged; any other word gets the Latin folding in `_words` and only lower case in
 * `_meaningWords`.
 */
#include "search_query.h"

namespace {

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

} // namespace

QString SearchQuery::normalisedKey(const QString& text)
{
    QString key = text;
    // The joiners are removed before NFC, so a word typed with or without them gives the same key.
    key.remove(QChar(0x200C)).remove(QChar(0x200D));
    return key.normalized(QString::NormalizationForm_C).trimmed();
}

bool SearchQuery::isDevanagari(const QString& word)
{
    for (const QChar c : word) {
        // U+0900 to U+097F is the Devanagari block; one character from it makes the whole word
        // Devanagari.
        if (c.unicode() >= 0x0900 && c.unicode() <= 0x097F)
            return true;
    }
    return false;
}

QString SearchQuery::latinFolding(const QString& word)
{
    // NFD splits a letter with diacritics into its base letter and combining marks, so dropping
    // the marks turns "kṛṣṇa" into "krsna".
    const QString decomposed = word.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        // Harvard-Kyoto writes the palatal sibilant as "z"; its plain folding is "s".
        folded += c == u'z' ? QChar(u's') : c.toLower();
    }
    return folded;
}

SearchQuery::SearchQuery(const QString& text, bool byStem)
    : _byStem(byStem)
{
    const QString key = normalisedKey(text);
    QString word;
    const auto flush = [this, &word] {
        if (word.isEmpty())
            return;
        if (isDevanagari(word)) {
            // Marks of other scripts inside a Devanagari word are no part of its key.
            for (qsizetype i = word.size() - 1; i >= 0; --i) {
                if (word[i].isMark() && (word[i].unicode() < 0x0900 || word[i].unicode() > 0x097F))
                    word.remove(i, 1);
            }
            _words << word;
            _meaningWords << word;
        } else {
            _words << latinFolding(word);
            // The meaning column is matched with diacritics kept; only the case is folded.
            _meaningWords << word.toLower();
        }
        word.clear();
    };
    for (const QChar c : key) {
        if (isWordCharacter(c))
            word += c;
        else
            flush();
    }
    // The last word has no separator after it, so it is flushed here.
    flush();
    // A word that folds to nothing (marks alone) is no word.
    for (qsizetype i = _words.size() - 1; i >= 0; --i) {
        if (_words[i].isEmpty()) {
            _words.removeAt(i);
            _meaningWords.removeAt(i);
        }
    }
}

QString SearchQuery::_quoted(const QString& word)
{
    QString quoted = word;
    // FTS5 escapes a quote inside a string by doubling it: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString SearchQuery::matchExpression() const
{
    QStringList terms;
    for (qsizetype i = 0; i < _words.size(); ++i) {
        if (_byStem) {
            terms << QStringLiteral("stem : %1").arg(_quoted(_words[i]));
            continue;
        }
        // Only the last word gets " *", so typing "kr" gives (surface : "kr" * OR meaning : "kr"
        // *) and matches "krsna" before the word is finished.
        const QString prefix = i == _words.size() - 1 ? QStringLiteral(" *") : QString();
        terms << QStringLiteral("(surface : %1%2 OR meaning : %3%2)")
                     .arg(_quoted(_words[i]), prefix, _quoted(_meaningWords[i]));
    }
    // With no words this is an empty string; isEmpty tells that beforehand.
    return terms.join(QStringLiteral(" AND "));
}
