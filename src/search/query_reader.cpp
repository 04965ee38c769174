/*
 * Turns typed search text into the keys a verse's words are matched against. The constructor
 * splits the text into words and quoted-phrase groups, reads the Latin words in every
 * transliteration scheme that can read all of them, and gives each word exact Devanagari keys (one
 * per reading), loose skeleton keys and a meaning key. Words with no key are dropped and the
 * groups are renumbered over the words that stay. lookupCandidates gives the spellings to look up
 * for a single word, adding guesses for plain ASCII letters from a bounded search over the sounds
 * each letter may stand for.
 */
#include "query_reader.h"

#include "scheme_reader.h"
#include "search_keys.h"

#include <algorithm>

namespace {

constexpr char32_t virama = 0x094D;

bool isLetter(char32_t c) { return QChar::isLetter(c); }

// A word typed with only its first letter capital, or all in capitals, is ordinary writing: it is
// read in lower case (so "Krishna" is not Harvard-Kyoto "ṛ" or SLP1 "ṇ").
QString caseForReading(const QString& word)
{
    // Examples: "Krishna" has 7 letters and 1 capital, the first, so it becomes "krishna"; "OM"
    // becomes "om"; "kRSNa" has capitals after the first letter and is kept as typed. A lone
    // capital "A" counts as capitalised and becomes "a".
    int letters = 0, upper = 0;
    bool firstUpper = false;
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        if (c.isUpper()) {
            ++upper;
            // letters is raised only after this test, so firstUpper is set by the first letter
            // alone.
            if (letters == 0)
                firstUpper = true;
        }
        ++letters;
    }
    const bool capitalised = firstUpper && upper == 1;
    const bool capitals = letters >= 2 && upper == letters;
    return capitalised || capitals ? word.toLower() : word;
}

// The Devanagari alternatives of a word of another Indic script where that script writes two
// Devanagari letters alike (Bengali and Oriya ba/va) or has no letter of its own (ṛ in Tamil and
// Gurmukhi, written as ra with u or i).
QStringList indicAlternatives(const QString& typed, const QString& devanagari)
{
    QStringList alternatives;
    // The alternatives are never combined: a word that has both kinds of letter gets one
    // alternative for each change, each made on the unchanged Devanagari.
    if (typed.contains(QChar(0x09AC)) || typed.contains(QChar(0x0B2C)))
        alternatives << QString(devanagari).replace(QChar(0x092C), QChar(0x0935));
    const QString subjoinedRaU = QStringLiteral("्रु"), subjoinedRaI = QStringLiteral("्रि");
    for (const QString& form : { subjoinedRaU, subjoinedRaI }) {
        if (devanagari.contains(form))
            alternatives << QString(devanagari).replace(form, QStringLiteral("ृ"));
    }
    return alternatives;
}

// Plain Latin letters and the sounds each may stand for, likeliest first.
struct Unit {
    QStringList sounds;
    qsizetype length;
};

Unit plainUnitAt(const QString& word, qsizetype at)
{
    // Precondition: at < word.size(), since rest[0] is read without a check.
    const QStringView rest = QStringView(word).mid(at);
    const auto isConsonant = [](QChar c) { return c.isLetter() && !QStringLiteral("aeiou").contains(c); };
    const QChar next = rest.size() > 1 ? rest[1] : QChar();
    const bool final = rest.size() == 1;
    const bool beforeConsonant = !next.isNull() && isConsonant(next);
    // The table is scanned in order and the first match wins, so "chh" must come before "ch", and
    // every entry before the single letters of the switch. For example, "chh" is one unit of three
    // letters read as C.
    static const std::pair<const char*, QStringList> pairs[] = {
        { "chh", { "C" } },
        { "ksh", { "kz", "kS" } },
        { "sh", { "S", "z" } },
        { "ch", { "c", "C" } },
        { "kh", { "K" } },
        { "gh", { "G" } },
        { "jh", { "J" } },
        { "th", { "T", "W" } },
        { "dh", { "D", "Q" } },
        { "ph", { "P" } },
        { "bh", { "B" } },
        { "aa", { "A" } },
        { "ee", { "I" } },
        { "ii", { "I" } },
        { "oo", { "U" } },
        { "uu", { "U" } },
        { "ai", { "E" } },
        { "au", { "O" } },
        { "ri", { "f", "ri", "rI" } },
    };
    for (const auto& [letters, sounds] : pairs) {
        if (rest.startsWith(QLatin1String(letters)))
            return { sounds, qsizetype(qstrlen(letters)) };
    }
    switch (rest[0].unicode()) {
    case 'a':
        return { { "a", "A" }, 1 };
    case 'i':
        return { { "i", "I" }, 1 };
    case 'u':
        return { { "u", "U" }, 1 };
    case 'n':
        // For example, in "anga" the n before g may be the velar nasal, anusvara, or a plain n, in
        // that order.
        if (next == u'k' || next == u'g')
            return { { "N", "M", "n" }, 1 };
        if (next == u'c' || next == u'j')
            return { { "Y", "M", "n" }, 1 };
        return { beforeConsonant ? QStringList { "n", "M", "R" } : QStringList { "n", "R" }, 1 };
    case 'm':
        return { final || beforeConsonant ? QStringList { "m", "M" } : QStringList { "m" }, 1 };
    case 'h':
        return { final ? QStringList { "H", "h" } : QStringList { "h" }, 1 };
    case 's':
        return { { "s", "S", "z" }, 1 };
    case 't':
        return { { "t", "w" }, 1 };
    case 'd':
        return { { "d", "q" }, 1 };
    case 'w':
        return { { "v" }, 1 };
    case 'x':
        return { { "kz" }, 1 };
    case 'z':
        return { { "j", "S" }, 1 };
    case 'f':
        return { { "P" }, 1 };
    case 'q':
        return { { "k" }, 1 };
    case 'r':
        return { final ? QStringList { "r", "H" } : QStringList { "r" }, 1 };
    default:
        // Any other character stands only for itself: one choice, which adds no cost.
        return { { QString(rest[0]) }, 1 };
    }
}

// The SLP1 spellings plain Latin letters may stand for, fewest departures from the likeliest first.
QStringList plainSpellings(const QString& word, int limit)
{
    struct Spelling {
        QString slp1;
        int cost;
    };
    // Starts with one empty spelling of cost 0. Each unit extends every spelling by each of its
    // sounds, and the cost grows by the chosen sound's index (0 for the likeliest).
    QList<Spelling> spellings { { QString(), 0 } };
    qsizetype at = 0;
    while (at < word.size()) {
        const Unit unit = plainUnitAt(word, at);
        QList<Spelling> longer;
        longer.reserve(spellings.size() * unit.sounds.size());
        for (const Spelling& spelling : std::as_const(spellings)) {
            for (qsizetype choice = 0; choice < unit.sounds.size(); ++choice)
                longer.append({ spelling.slp1 + unit.sounds[choice], spelling.cost + int(choice) });
        }
        // The sort is stable, so among equal costs the spellings built from earlier, likelier
        // choices stay first. For "sha" with limit 3: S(0), z(1), then Sa(0), SA(1), za(1), zA(2),
        // cut to Sa, SA, za.
        std::stable_sort(longer.begin(), longer.end(), [](const Spelling& a, const Spelling& b) { return a.cost < b.cost; });
        // Cutting after every unit bounds the work by limit times the unit's sounds. An empty word
        // returns one empty spelling.
        if (longer.size() > limit)
            longer.resize(limit);
        spellings = std::move(longer);
        at += unit.length;
    }
    QStringList out;
    for (const Spelling& spelling : std::as_const(spellings))
        out << spelling.slp1;
    return out;
}

bool isPlainAscii(const QString& word)
{
    return !word.isEmpty()
        && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

} // namespace

QString QueryReader::prefixOf(const QString& exactKey)
{
    // A key ending in a virama (a consonant with no vowel) is cut to the bare consonant, so it
    // also begins words where that consonant takes a vowel sign. Other keys are returned as they
    // are.
    return exactKey.endsWith(QChar(char16_t(virama))) ? exactKey.chopped(1) : exactKey;
}

QueryReader::QueryReader(const QString& text)
{
    QString cleaned = text;
    // The zero-width non-joiner and joiner are neither letters nor marks, so left in they would
    // split a word. NFC makes composed and decomposed input give the same code points.
    cleaned.remove(QChar(0x200C)).remove(QChar(0x200D));
    const QList<uint> points = cleaned.normalized(QString::NormalizationForm_C).toUcs4();

    QStringList typed;
    QString word;
    bool inPhrase = false;
    qsizetype phraseStart = 0;
    QList<Group> groups;
    // Outside a phrase each word becomes a one-word group. Inside a phrase, words only accumulate
    // until closePhrase makes one group of them.
    const auto flush = [&] {
        if (!word.isEmpty()) {
            if (!inPhrase)
                groups.append({ typed.size(), 1, false });
            typed << word;
            word.clear();
        }
    };
    const auto closePhrase = [&] {
        // Empty quotes add no group. A single quoted word becomes a group that is not a phrase.
        const qsizetype count = typed.size() - phraseStart;
        if (count > 0)
            groups.append({ phraseStart, count, count > 1 });
        inPhrase = false;
    };
    const qsizetype n = points.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = points[i];
        const char32_t next = i + 1 < n ? points[i + 1] : 0;
        // This is false for an empty word, so a quote at the start of a word always opens or
        // closes a phrase.
        const bool latinSoFar = !word.isEmpty() && !SearchKeys::hasIndicLetter(word);
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (c == u'"' && latinSoFar && (next == u'n' || next == u's')) {
            word += QChar(u'"'); // Velthuis ṅ and ś
        } else if (c == u'"') {
            // Each plain quote toggles the phrase. A phrase still open at the end of the text is
            // closed after the loop.
            flush();
            if (inPhrase) {
                closePhrase();
            } else {
                inPhrase = true;
                phraseStart = typed.size();
            }
        } else if ((c == u'.' || c == u'~' || c == u'^') && isLetter(next)
            && (word.isEmpty() || latinSoFar) && next < 0x250) {
            // These marks join only when a letter below U+0250 follows, which is Latin up to Latin
            // Extended-B, and only at the start of a word or within a Latin one. So "k.rta" stays
            // one word, while a full stop before a space separates.
            word += QChar(char16_t(c)); // letters of ITRANS and Velthuis
        } else if ((c == u'\'' || c == 0x2019 || c == 0x02BC) && latinSoFar && isLetter(next)) {
            word += QChar(char16_t(c)); // avagraha
        } else {
            // Any other character ends the word, including spaces, punctuation, and a dot not
            // followed by a letter.
            flush();
        }
    }
    flush();
    if (inPhrase)
        closePhrase();
    // Because a one-word quote is not a phrase group, its word is open too. A final phrase of two
    // or more words is not.
    _groups = groups;
    // The last word may be cut short (still being typed, or joined by sandhi to the next word in
    // the text): it is also looked up as the start of longer words.
    _lastWordIsOpen = !_groups.isEmpty() && !_groups.back().phrase;

    // The readings: each scheme that reads every Latin word.
    QList<SchemeReader::Scheme> readings;
    // The schemes read the case-adjusted copies. The typed text is kept for meaning keys, Indic
    // keys and regrouping.
    QStringList prepared;
    for (const QString& each : std::as_const(typed))
        prepared << caseForReading(each);
    for (const SchemeReader::Scheme scheme : SchemeReader::schemes) {
        bool readsAll = true;
        for (qsizetype i = 0; i < typed.size() && readsAll; ++i) {
            if (SearchKeys::isLatin(typed[i]))
                readsAll = !SchemeReader::toSlp1(prepared[i], scheme).isEmpty();
        }
        if (readsAll)
            readings << scheme;
    }
    const bool anyReading = !readings.isEmpty();
    // When no scheme reads every Latin word, a single reading is used.
    if (!anyReading)
        readings << SchemeReader::Iast; // each word then read as the first scheme that can
    // Invariant: each kept word's exact list has exactly _readings entries, where entry r belongs
    // to reading r, on either branch below.
    _readings = int(readings.size());

    for (qsizetype i = 0; i < typed.size(); ++i) {
        Word entry;
        entry.typed = typed[i];
        if (SearchKeys::isLatin(typed[i])) {
            for (const SchemeReader::Scheme scheme : std::as_const(readings)) {
                QString slp1 = SchemeReader::toSlp1(prepared[i], scheme);
                // This loop does work only in the fallback: any scheme chosen above reads every
                // Latin word.
                for (qsizetype other = 0; slp1.isEmpty() && other < std::size(SchemeReader::schemes); ++other)
                    slp1 = SchemeReader::toSlp1(prepared[i], SchemeReader::schemes[other]);
                // No Sanskrit word ends in ह: a final h after a vowel is the visarga written plainly.
                if (slp1.size() > 1 && slp1.back() == u'h' && QStringLiteral("aAiIuUfFxXeEoO").contains(slp1[slp1.size() - 2]))
                    slp1.back() = u'H';
                // A word no scheme reads still fills its reading slot, with its meaning key, so
                // the exact keys of all words stay aligned by reading.
                if (slp1.isEmpty()) {
                    entry.exact << SearchKeys::meaningKey(typed[i]);
                    continue;
                }
                entry.exact << SearchKeys::devanagariFromSlp1(slp1).normalized(QString::NormalizationForm_C);
                // When two schemes give the same skeleton, it is added only once.
                const QString loose = SearchKeys::skeletonOfSlp1(slp1);
                if (!loose.isEmpty() && !entry.loose.contains(loose))
                    entry.loose << loose;
            }
            const QString plain = SearchKeys::skeletonOfPlainLatin(typed[i]);
            if (!plain.isEmpty() && !entry.loose.contains(plain))
                entry.loose << plain;
            // The parts of the meaning key are joined with no separator.
            for (const QString& part : SearchKeys::words(SearchKeys::meaningKey(typed[i])))
                entry.meaning += part;
        } else {
            const QString exact = SearchKeys::exactKey(typed[i]);
            // The same exact key is repeated once per reading, to keep the alignment with the
            // Latin words.
            for (int r = 0; r < _readings; ++r)
                entry.exact << exact;
            entry.loose << SearchKeys::looseKey(typed[i]);
            // The alternatives add loose keys only, never exact ones.
            for (const QString& alternative : indicAlternatives(typed[i], exact)) {
                const QString loose = SearchKeys::looseKey(alternative);
                if (!entry.loose.contains(loose))
                    entry.loose << loose;
            }
            // Only a non-Latin word with no Indic letter (digits, for example) gets a meaning key.
            if (!SearchKeys::hasIndicLetter(typed[i]))
                entry.meaning = SearchKeys::meaningKey(typed[i]);
        }
        // Empty loose keys are removed before the test below, so they do not count as a key.
        entry.loose.removeAll(QString());
        if (std::all_of(entry.exact.cbegin(), entry.exact.cend(), [](const QString& key) { return key.isEmpty(); })
            && entry.loose.isEmpty() && entry.meaning.isEmpty())
            continue; // nothing of it can be looked up
        _words << entry;
    }
    // Words that could not be looked up leave their groups.
    if (_words.size() != typed.size()) {
        // `at` counts the kept words. For example, a three-word phrase whose middle word has no
        // key becomes a two-word phrase. A two-word phrase that loses one word becomes an ordinary
        // one-word group.
        QList<Group> kept;
        qsizetype at = 0;
        for (const Group& group : std::as_const(_groups)) {
            qsizetype count = 0;
            for (qsizetype i = group.first; i < group.first + group.count; ++i) {
                // A word's entry depends only on its text and the shared readings, so equal texts
                // are kept or dropped alike, and matching by text pairs them in order.
                if (at + count < _words.size() && _words[at + count].typed == typed[i])
                    ++count;
            }
            if (count > 0)
                kept.append({ at, count, group.phrase && count > 1 });
            at += count;
        }
        _groups = kept;
    }
}

QStringList QueryReader::lookupCandidates(const QString& word, int limit)
{
    QStringList candidates;
    // Candidates are added in order of trust: the normalised text first. Empty and repeated
    // candidates are skipped, and nothing is added once `limit` is reached.
    const auto add = [&](const QString& candidate) {
        if (!candidate.isEmpty() && !candidates.contains(candidate) && candidates.size() < limit)
            candidates << candidate;
    };
    add(SearchKeys::normalised(word));
    const QueryReader reader(word);
    // Text that reads as no word or as several words gives only its normalised form.
    if (reader.words().size() != 1)
        return candidates;
    const Word& only = reader.words().front();
    for (const QString& exact : only.exact)
        add(exact);
    const QString lower = caseForReading(only.typed);
    // Mixed-case words keep their case through caseForReading, but are folded to lower case here
    // for the plain-letter guesses.
    if (isPlainAscii(lower)) {
        for (const QString& slp1 : plainSpellings(lower.toLower(), limit))
            add(SearchKeys::devanagariFromSlp1(slp1));
    }
    return candidates;
}
