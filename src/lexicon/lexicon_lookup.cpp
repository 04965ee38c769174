/*
 * Answers a word from a list of dictionary files by trying looser and looser matches, and stops at
 * the first step that yields any entries. When no step does, it collects nearby headwords by edit
 * distance. Files are opened lazily on the first lookup, under the mutex. A file that fails to
 * open becomes a notice, and the rest stay in use. lookup walks each candidate key from
 * HeadwordKey through the exact, form and fold steps. For Latin input it then runs the skeleton
 * step over all candidates, and only after that calls _suggest. A ContentError during the walk
 * clears _opened, so the next lookup reopens every file.
 */
#include "lexicon_lookup.h"

#include "content_error.h"
#include "headword_key.h"
#include "lexicon_file.h"

#include <QMutexLocker>
#include <algorithm>

namespace {

// Edit distance in code points, given up above `limit`.
int distance(const QString& a, const QString& b, int limit)
{
    // Single-row Levenshtein over code points rather than UTF-16 units; for example, "cat" against
    // "cart" gives 1.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    // The length difference is a lower bound on the distance, so a larger gap is rejected before
    // any row is built.
    if (std::abs(int(x.size()) - int(y.size())) > limit)
        return limit + 1;
    std::vector<int> row(size_t(y.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        // previous carries the diagonal cell (row i-1, column j-1) that the substitution case
        // needs, since row[j-1] has already been overwritten.
        int previous = row[0];
        row[0] = int(i);
        // best is the row's minimum; a later row's minimum is never smaller, so once it passes
        // limit the final distance must too.
        int best = row[0];
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int current = row[size_t(j)];
            row[size_t(j)]
                = std::min({ row[size_t(j)] + 1, row[size_t(j - 1)] + 1, previous + (x[i - 1] == y[j - 1] ? 0 : 1) });
            previous = current;
            best = std::min(best, row[size_t(j)]);
        }
        if (best > limit)
            return limit + 1;
    }
    return row.back();
}

} // namespace

LexiconLookup::LexiconLookup(QStringList files)
    : _paths(std::move(files))
{
}

LexiconLookup::~LexiconLookup() = default;

void LexiconLookup::_open()
{
    // Both lists are emptied so that reopening after a failure does not duplicate files or
    // notices.
    _files.clear();
    _notices.clear();
    for (const QString& path : _paths) {
        try {
            _files.push_back(std::make_unique<LexiconFile>(path));
        } catch (const ContentError& error) {
            QString text = error.text();
            // Strips the 11-character "Exception: " prefix so the notice starts with its own text.
            if (text.startsWith(QLatin1String("Exception: ")))
                text = text.mid(11);
            _notices << text;
        }
    }
    _opened = true;
}

void LexiconLookup::_entriesOf(const QStringList& keys, QList<DictionaryEntry>& entries)
{
    // Files form the outer loop, so entries are grouped by file in file order, and by key order
    // within each file.
    for (const auto& file : _files) {
        for (const QString& key : keys)
            file->appendEntries(key, entries);
    }
}

LexiconLookup::Answer LexiconLookup::lookup(const QString& word)
{
    QMutexLocker lock(&_mutex);
    if (!_opened)
        _open();
    Answer answer;
    answer.notices = _notices;
    const QStringList candidates = HeadwordKey::candidateKeys(word);
    // Without a usable first key, the answer carries only the notices, with step 0 and no
    // suggestions.
    if (candidates.isEmpty() || candidates.first().isEmpty())
        return answer;
    try {
        for (int index = 0; index < candidates.size(); ++index) {
            const QString& key = candidates[index];
            // Candidates after the first add three to the step they answer in, so an exact match
            // on a later reading reports 4.
            const int step = index == 0 ? 0 : 3;
            // 1: the key itself.
            _entriesOf({ key }, answer.entries);
            if (!answer.entries.isEmpty()) {
                answer.step = step + 1;
                return answer;
            }
            // 2: a form.
            QStringList headwords;
            for (const auto& file : _files)
                file->appendHeadwords(key, headwords);
            _entriesOf(headwords, answer.entries);
            if (!answer.entries.isEmpty()) {
                answer.step = step + 2;
                return answer;
            }
            // 3: the folded key.
            QStringList keys;
            const QString folded = HeadwordKey::fold(key);
            for (const auto& file : _files)
                file->appendKeysByFold(folded, keys);
            _entriesOf(keys, answer.entries);
            if (!answer.entries.isEmpty()) {
                answer.step = step + 3;
                return answer;
            }
        }
        // 4: the plain-ASCII skeleton of every reading of a word typed in Latin letters.
        QStringList keys;
        // A word not in Latin letters iterates over an empty list, so keys stays empty and this
        // step finds nothing.
        for (const QString& key : HeadwordKey::isLatin(word) ? candidates : QStringList()) {
            const QString skeleton = HeadwordKey::skeleton(key);
            for (const auto& file : _files)
                file->appendKeysBySkeleton(skeleton, keys);
        }
        _entriesOf(keys, answer.entries);
        if (!answer.entries.isEmpty()) {
            answer.step = 4;
            return answer;
        }
        // Suggestions are built from the first candidate only.
        answer.suggestions = _suggest(candidates.first());
    } catch (const ContentError&) {
        _opened = false; // a file that failed is opened afresh at the next lookup
        throw;
    }
    return answer;
}

QStringList LexiconLookup::suggestionsFor(const QString& word)
{
    try {
        // Goes through lookup, so it takes the same mutex and opens the files if needed.
        return lookup(word).suggestions;
    } catch (...) {
        return {}; // the lookup itself reports what failed
    }
}

QStringList LexiconLookup::_suggest(const QString& key)
{
    // Headwords with the same start, from the longest shared beginning down to the first letter.
    struct Near {
        int distance;
        QString key;
        int file;
    };
    std::vector<Near> found;
    QStringList seen;
    const QList<uint> letters = key.toUcs4();
    // Tries prefixes from all letters but one downwards, and stops early once maxSuggestions near
    // keys are found.
    for (qsizetype length = letters.size() - 1; length >= 1 && found.size() < size_t(maxSuggestions); --length) {
        const QString prefix = QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()), length);
        for (int f = 0; f < int(_files.size()); ++f) {
            // At most 300 keys per file per prefix are measured.
            for (const QString& candidate : _files[size_t(f)]->keysWithPrefix(prefix, 300)) {
                // seen spans all prefix lengths and files, so each key is measured once, and it
                // keeps the index of the first file that listed it.
                if (seen.contains(candidate))
                    continue;
                seen << candidate;
                const int d = distance(key, candidate, 2);
                if (d <= 2)
                    found.push_back({ d, candidate, f });
            }
        }
        // After the prefix four letters shorter than the key has been tried, the search ends: a
        // 6-letter key tries prefixes of 5, 4, 3 and 2 letters.
        if (length < letters.size() - 3)
            break; // no nearer start than three letters less: the rest is not near
    }
    // A stable sort keeps discovery order within equal distances, so keys sharing a longer start
    // come first.
    std::stable_sort(found.begin(), found.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    QStringList words;
    for (const Near& near : found) {
        // Different keys can share one spelled word, hence the check against words already taken.
        const QString word = _files[size_t(near.file)]->wordOf(near.key);
        if (!word.isEmpty() && !words.contains(word))
            words << word;
        if (words.size() >= maxSuggestions)
            break;
    }
    return words;
}
