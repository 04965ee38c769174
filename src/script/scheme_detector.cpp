/*
 * Guesses the Latin scheme a text is spelled in by scanning it once for letters and letter groups
 * that only some schemes use. Any ISO 15919 letter decides for ISO 15919, and otherwise any IAST
 * marked letter decides for IAST. Otherwise ASCII patterns add points to Harvard-Kyoto, SLP1,
 * ITRANS and Velthuis, and an aspirate written with h zeroes SLP1's points. A scheme is returned
 * only when its score is nonzero and at least twice that of any other scheme.
 */
#include "scheme_detector.h"

#include "text_forms.h"

#include <QString>
#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Both cases of ē and ō, and the combining ring below, which detect matches as a character of its
// own.
bool isIsoLetter(char16_t c)
{
    switch (c) {
    case 0x0113: // ē
    case 0x0112:
    case 0x014D: // ō
    case 0x014C:
    case 0x0325: // the ring below of r̥ and l̥
        return true;
    default:
        return false;
    }
}

// Both cases of each marked letter; detect consults these only when no ISO 15919 letter has been
// seen.
bool isIastLetter(char16_t c)
{
    switch (c) {
    case 0x0101:
    case 0x0100: // ā
    case 0x012B:
    case 0x012A: // ī
    case 0x016B:
    case 0x016A: // ū
    case 0x1E5B:
    case 0x1E5A: // ṛ
    case 0x1E5D:
    case 0x1E5C: // ṝ
    case 0x1E37:
    case 0x1E36: // ḷ
    case 0x1E39:
    case 0x1E38: // ḹ
    case 0x1E45:
    case 0x1E44: // ṅ
    case 0x00F1:
    case 0x00D1: // ñ
    case 0x1E6D:
    case 0x1E6C: // ṭ
    case 0x1E0D:
    case 0x1E0C: // ḍ
    case 0x1E47:
    case 0x1E46: // ṇ
    case 0x015B:
    case 0x015A: // ś
    case 0x1E63:
    case 0x1E62: // ṣ
    case 0x1E43:
    case 0x1E42: // ṃ
    case 0x1E41:
    case 0x1E40: // ṁ
    case 0x1E25:
    case 0x1E24: // ḥ
        return true;
    default:
        return false;
    }
}

} // namespace

QString SchemeDetector::detect(QStringView latinText)
{
    // The text is composed so that a marked letter such as ā is matched as one code point.
    const QString text = TextForms::composed(latinText.toString());
    enum { Hk, Slp1, Itrans, Velthuis, Count };
    std::array<int, Count> score {};
    bool iso = false;
    bool iast = false;
    bool aspirates = false;
    const qsizetype size = text.size();
    // at gives 0 outside the text, so lookaheads and at(i - 1) need no bounds checks.
    const auto at = [&](qsizetype i) -> char16_t { return i >= 0 && i < size ? text[i].unicode() : 0; };
    const auto startsAt = [&](qsizetype i, const char* what) {
        for (qsizetype k = 0; what[k]; ++k) {
            if (at(i + k) != char16_t(what[k]))
                return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = at(i);
        const char16_t next = at(i + 1);
        // Non-ASCII characters only set the two flags; the ASCII scoring below is skipped for
        // them.
        if (c >= 0x80) {
            iso = iso || isIsoLetter(c);
            iast = iast || isIastLetter(c);
            continue;
        }
        if (c == u'"' && (next == u'n' || next == u's' || next == u'N' || next == u'S'))
            score[Velthuis] += 2;
        else if (c == u'.' && (next == u't' || next == u'd' || next == u's' || next == u'r' || next == u'l'))
            score[Velthuis] += 2;
        else if (c == u'.' && (next == u'N' || next == u'D'))
            score[Itrans] += 2;
        // Doubled long vowels are common to ITRANS and Velthuis, so both get a point.
        if (startsAt(i, "aa") || startsAt(i, "ii") || startsAt(i, "uu")) {
            ++score[Itrans];
            ++score[Velthuis];
        }
        if (startsAt(i, "ee") || startsAt(i, "oo") || startsAt(i, "sh") || startsAt(i, "~n"))
            ++score[Itrans];
        // Each pattern that starts at i adds 2; at most one of them can match at a given i, for
        // example "RRi" and "RRI".
        for (const char* itrans : { "RRi", "RRI", "R^", "LLi", "LLI", "L^", "Sh", "Ch", "chh", "~N", "GY" }) {
            if (startsAt(i, itrans))
                score[Itrans] += 2;
        }
        if (c == u'~' && next == u'n')
            ++score[Velthuis];
        if (std::string_view("kgcjtdpbTDC").find(char(c)) != std::string_view::npos && next == u'h')
            aspirates = true;
        // lR counts for Harvard-Kyoto alone; the other capitals score for both Harvard-Kyoto and
        // SLP1.
        if (c == u'l' && next == u'R') {
            score[Hk] += 2;
        } else if ((c == u'S' && next != u'h') || (c == u'R' && next != u'R' && next != u'^' && at(i - 1) != u'R')
            || c == u'z' || c == u'G' || c == u'J') {
            ++score[Hk];
            ++score[Slp1];
        }
        if (std::string_view("fFxXEOwWqQYKCPB").find(char(c)) != std::string_view::npos)
            score[Slp1] += 2;
    }
    if (iso)
        return QStringLiteral("iso15919");
    if (iast)
        return QStringLiteral("iast");
    // SLP1 writes aspirates without h, so a kh or dh rules it out, whatever its score.
    if (aspirates)
        score[Slp1] = 0;
    const auto best = std::max_element(score.begin(), score.end());
    int second = 0;
    for (auto it = score.begin(); it != score.end(); ++it) {
        if (it != best)
            second = std::max(second, *it);
    }
    // Two close scores give no answer: ITRANS 4 and Velthuis 3 give "" (3 × 2 > 4), while ITRANS 6
    // and Velthuis 3 give "itrans". A tie always fails, because max_element returns the first
    // highest score and the other equals it.
    if (*best == 0 || second * 2 > *best)
        return QString();
    // The keys follow the order of the enum, so the index of the best score picks its key.
    static const std::array<const char*, Count> keys { { "hk", "slp1", "itrans", "velthuis" } };
    return QString::fromLatin1(keys[size_t(best - score.begin())]);
}
