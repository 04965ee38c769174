/*
 * Turns a word typed in a Latin transliteration scheme into SLP1 by reading the longest matching
 * letters at each position. Each scheme has a table of letter sequences and the SLP1 sounds they
 * stand for, built once on first use as a function-local static. Every table also maps the ten
 * ASCII digits to themselves. The IAST, Harvard-Kyoto, ITRANS and Velthuis tables are sorted so
 * that longer sequences come first. toSlp1 picks the table, folds case only where the scheme
 * allows it, and gives up on the whole word as soon as no entry matches at some position.
 */
#include "scheme_reader.h"

#include <QList>
#include <utility>

namespace {

using Table = QList<std::pair<QString, QString>>;

// Longest letters first: a reader tries each entry in order at every position.
Table sorted(Table table)
{
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return table;
}

// The digits go in as one-character entries like any letter, so a word such as "1.2" or "gita2"
// can still be read wherever its other letters are.
Table withDigits(Table table)
{
    for (char digit = '0'; digit <= '9'; ++digit)
        table.append({ QString(QLatin1Char(digit)), QString(QLatin1Char(digit)) });
    return table;
}

const Table& iast()
{
    // Keys are compared with lowercased NFC text, so each key must be lowercase and in the form
    // NFC gives. ISO 15919 letters built from combining marks (r̥, m̐) therefore appear as a base
    // letter plus marks. Example: "Kṛṣṇa" lowercased reads k, ṛ→f, ṣ→z, ṇ→R, a, giving "kfzRa".
    static const Table table = sorted(withDigits({
        { QStringLiteral("r\u0325\u0304"), "F" }, { QStringLiteral("l\u0325\u0304"), "X" },
        { QStringLiteral("r\u0325"), "f" }, { QStringLiteral("l\u0325"), "x" }, { QStringLiteral("m\u0310"), "~" },
        { "kh", "K" }, { "gh", "G" }, { "ch", "C" }, { "jh", "J" }, { QStringLiteral("ṭh"), "W" },
        { QStringLiteral("ḍh"), "Q" }, { "th", "T" }, { "dh", "D" }, { "ph", "P" }, { "bh", "B" }, { "ai", "E" },
        { "au", "O" }, { "a", "a" }, { QStringLiteral("ā"), "A" }, { "i", "i" }, { QStringLiteral("ī"), "I" },
        { "u", "u" }, { QStringLiteral("ū"), "U" }, { QStringLiteral("ṛ"), "f" }, { QStringLiteral("ṝ"), "F" },
        { QStringLiteral("ḷ"), "x" }, { QStringLiteral("ḹ"), "X" }, { "e", "e" }, { QStringLiteral("ē"), "e" },
        { "o", "o" }, { QStringLiteral("ō"), "o" }, { QStringLiteral("ṃ"), "M" }, { QStringLiteral("ṁ"), "M" },
        { QStringLiteral("ḥ"), "H" }, { "k", "k" }, { "g", "g" }, { QStringLiteral("ṅ"), "N" }, { "c", "c" },
        { "j", "j" }, { QStringLiteral("ñ"), "Y" }, { QStringLiteral("ṭ"), "w" }, { QStringLiteral("ḍ"), "q" },
        { QStringLiteral("ṇ"), "R" }, { "t", "t" }, { "d", "d" }, { "n", "n" }, { "p", "p" }, { "b", "b" },
        { "m", "m" }, { "y", "y" }, { "r", "r" }, { "l", "l" }, { "v", "v" }, { QStringLiteral("ś"), "S" },
        { QStringLiteral("ṣ"), "z" }, { "s", "s" }, { "h", "h" }, { QStringLiteral("ḻ"), "L" },
        { QStringLiteral("ṟ"), "r" }, { QStringLiteral("ṉ"), "n" }, { "'", "'" }, { QStringLiteral("’"), "'" },
        { QStringLiteral("ʼ"), "'" },
    }));
    return table;
}

// Harvard-Kyoto is read as typed, so case carries meaning: "T" is w and "t" is t, "S" is z and "z"
// is S. "lRR" comes before "lR" and "RR". Example: "kRSNa" gives k, f, z, R, a, that is "kfzRa".
const Table& harvardKyoto()
{
    static const Table table = sorted(withDigits({
        { "lRR", "X" }, { "lR", "x" }, { "RR", "F" }, { "kh", "K" }, { "gh", "G" }, { "ch", "C" }, { "jh", "J" },
        { "Th", "W" }, { "Dh", "Q" }, { "th", "T" }, { "dh", "D" }, { "ph", "P" }, { "bh", "B" }, { "ai", "E" },
        { "au", "O" }, { "a", "a" }, { "A", "A" }, { "i", "i" }, { "I", "I" }, { "u", "u" }, { "U", "U" },
        { "R", "f" }, { "e", "e" }, { "o", "o" }, { "M", "M" }, { "H", "H" }, { "k", "k" }, { "g", "g" },
        { "G", "N" }, { "c", "c" }, { "j", "j" }, { "J", "Y" }, { "T", "w" }, { "D", "q" }, { "N", "R" },
        { "t", "t" }, { "d", "d" }, { "n", "n" }, { "p", "p" }, { "b", "b" }, { "m", "m" }, { "y", "y" },
        { "r", "r" }, { "l", "l" }, { "v", "v" }, { "z", "S" }, { "S", "z" }, { "s", "s" }, { "h", "h" },
        { "'", "'" },
    }));
    return table;
}

const Table& slp1()
{
    // Every SLP1 key is one character and stands for itself, so this table needs no sorting. A
    // character outside the string, such as a space or a capital Z, makes toSlp1 fail.
    static const Table table = [] {
        Table letters;
        for (const QChar c : QStringLiteral("aAiIuUfFxXeEoOMH~'kKgGNcCjJYwWqQRtTdDnpPbBmyrlvSzshL"))
            letters.append({ QString(c), QString(c) });
        return withDigits(letters);
    }();
    return table;
}

const Table& itrans()
{
    // Some ITRANS keys give two SLP1 letters ("kSh" and "x" both give "kz"; "j~n", "dny" and "GY"
    // give "jY"), and ".h" consumes its letters but emits nothing. Case matters here as well.
    // Example: "kRRiShNa" reads k, RRi→f, Sh→z, N→R, a, giving "kfzRa".
    static const Table table = sorted(withDigits({
        { "RRi", "f" }, { "RRI", "F" }, { "R^i", "f" }, { "R^I", "F" }, { "LLi", "x" }, { "LLI", "X" },
        { "L^i", "x" }, { "L^I", "X" }, { "chh", "C" }, { "shh", "z" }, { "kSh", "kz" }, { "j~n", "jY" },
        { "dny", "jY" }, { "GY", "jY" }, { ".Dh", "Q" }, { "aa", "A" }, { "ii", "I" }, { "ee", "I" }, { "uu", "U" },
        { "oo", "U" }, { "ai", "E" }, { "au", "O" }, { "kh", "K" }, { "gh", "G" }, { "~N", "N" }, { "N^", "N" },
        { "ch", "c" }, { "Ch", "C" }, { "jh", "J" }, { "~n", "Y" }, { "JN", "Y" }, { "Th", "W" }, { "Dh", "Q" },
        { "th", "T" }, { "dh", "D" }, { "ph", "P" }, { "bh", "B" }, { "sh", "S" }, { "Sh", "z" }, { ".m", "M" },
        { ".n", "M" }, { ".N", "~" }, { ".h", "" }, { ".a", "'" }, { ".D", "q" }, { "ld", "L" }, { "a", "a" },
        { "A", "A" }, { "i", "i" }, { "I", "I" }, { "u", "u" }, { "U", "U" }, { "e", "e" }, { "o", "o" },
        { "M", "M" }, { "H", "H" }, { "k", "k" }, { "g", "g" }, { "c", "c" }, { "j", "j" }, { "T", "w" },
        { "D", "q" }, { "N", "R" }, { "t", "t" }, { "d", "d" }, { "n", "n" }, { "p", "p" }, { "b", "b" },
        { "m", "m" }, { "y", "y" }, { "r", "r" }, { "l", "l" }, { "v", "v" }, { "w", "v" }, { "s", "s" },
        { "h", "h" }, { "L", "L" }, { "x", "kz" }, { "q", "k" }, { "K", "K" }, { "G", "g" }, { "z", "j" },
        { "f", "P" }, { "Y", "y" }, { "'", "'" },
    }));
    return table;
}

const Table& velthuis()
{
    // Velthuis keys are all lowercase because the word is lowercased first. Dotted and quoted
    // sequences such as ".r" or "\"s" are longer than the plain letter they start with, so they
    // are tried first. Example: "k.r.s.na" gives "kfzRa".
    static const Table table = sorted(withDigits({
        { ".rr", "F" }, { ".ll", "X" }, { ".th", "W" }, { ".dh", "Q" }, { ".r", "f" }, { ".l", "x" }, { ".t", "w" },
        { ".d", "q" }, { ".n", "R" }, { ".s", "z" }, { ".m", "M" }, { ".h", "H" }, { ".a", "'" }, { "\"n", "N" },
        { "\"s", "S" }, { "~n", "Y" }, { "aa", "A" }, { "ii", "I" }, { "uu", "U" }, { "ai", "E" }, { "au", "O" },
        { "kh", "K" }, { "gh", "G" }, { "ch", "C" }, { "jh", "J" }, { "th", "T" }, { "dh", "D" }, { "ph", "P" },
        { "bh", "B" }, { "/", "~" }, { "a", "a" }, { "i", "i" }, { "u", "u" }, { "e", "e" }, { "o", "o" },
        { "k", "k" }, { "g", "g" }, { "c", "c" }, { "j", "j" }, { "t", "t" }, { "d", "d" }, { "n", "n" },
        { "p", "p" }, { "b", "b" }, { "m", "m" }, { "y", "y" }, { "r", "r" }, { "l", "l" }, { "v", "v" },
        { "s", "s" }, { "h", "h" },
    }));
    return table;
}

} // namespace

// An empty word also gives an empty string, since the loop never runs.
QString SchemeReader::toSlp1(const QString& word, Scheme scheme)
{
    // Only IAST and Velthuis are lowercased and normalized to NFC. The other schemes use case to
    // tell letters apart, so their text is taken exactly as typed.
    const bool anyCase = scheme == Iast || scheme == Velthuis;
    const QString text = anyCase ? word.toLower().normalized(QString::NormalizationForm_C) : word;
    const Table& table = scheme == Iast ? iast()
        : scheme == HarvardKyoto        ? harvardKyoto()
        : scheme == Slp1                ? slp1()
        : scheme == Itrans              ? itrans()
                                        : velthuis();
    QString out;
    // The output is usually no longer than the input, though an ITRANS "x" gives two letters.
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringView rest = QStringView(text).mid(at);
        bool matched = false;
        // Each position scans the table from the top and stops at the first key the rest of the
        // word starts with, so the table's order decides between overlapping keys.
        for (const auto& [letters, sound] : table) {
            if (rest.startsWith(letters)) {
                out += sound;
                at += letters.size();
                matched = true;
                break;
            }
        }
        // One unreadable position rejects the whole word, so a partial reading is never returned.
        if (!matched)
            return QString();
    }
    return out;
}
