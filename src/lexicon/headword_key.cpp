/*
 * Turns headwords and typed words into Devanagari keys and two looser forms of them. key() cleans
 * the text and sends only Latin or other Indic text to the transliteration engine through
 * toDevanagari. candidateKeys() adds readings in four Latin schemes. fold() works on the NFD form
 * of a key, and skeleton() starts from fold(), so a skeleton is a folded key collapsed further.
 * The only shared data is the constant scheme list.
 */
#include "headword_key.h"

#include "script/transliteration_engine.h"

#include <algorithm>

namespace {

// U+0915 to U+0939: क through ह.
bool isConsonant(char16_t c) { return c >= 0x0915 && c <= 0x0939; }
// ङ ञ ण न म, the nasal of each consonant class.
bool isClassNasal(char16_t c) { return c == 0x0919 || c == 0x091E || c == 0x0923 || c == 0x0928 || c == 0x092E; }
constexpr char16_t virama = 0x094D;
constexpr char16_t anusvara = 0x0902;

// ZWNJ and ZWJ are removed before NFC, so joiner choices lead to one key.
QString clean(const QString& text)
{
    QString out = text;
    out.remove(QChar(0x200C));
    out.remove(QChar(0x200D));
    return out.normalized(QString::NormalizationForm_C).trimmed();
}

} // namespace

const QStringList& HeadwordKey::schemes()
{
    static const QStringList all { QStringLiteral("iast"), QStringLiteral("iso15919"), QStringLiteral("hk"),
        QStringLiteral("slp1"), QStringLiteral("itrans"), QStringLiteral("velthuis") };
    return all;
}

bool HeadwordKey::isLatin(const QString& text)
{
    bool latin = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Any Devanagari character makes the text non-Latin at once, even with Latin letters
        // beside it.
        if (u >= 0x0900 && u <= 0x097F)
            return false;
        // Basic Latin letters, Latin-1 Supplement to Latin Extended-B, and Latin Extended
        // Additional, where letters such as ā and ṣ lie; digits or punctuation alone give false.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0x24F)
            || (u >= 0x1E00 && u <= 0x1EFF))
            latin = true;
    }
    return latin;
}

QString HeadwordKey::toDevanagari(const QString& text, const QString& scheme)
{
    const QString from = scheme.isEmpty() ? QStringLiteral("auto") : scheme.toLower();
    return TransliterationEngine::toDevanagari(text.normalized(QString::NormalizationForm_C), from)
        .normalized(QString::NormalizationForm_C);
}

QString HeadwordKey::key(const QString& text, const QString& scheme)
{
    const QString cleaned = clean(text);
    // U+0980 to U+0DFF spans the Indic blocks from Bengali to Sinhala, which are also sent through
    // the transliteration engine.
    const bool otherIndic = std::any_of(
        cleaned.begin(), cleaned.end(), [](QChar c) { return c.unicode() >= 0x0980 && c.unicode() <= 0x0DFF; });
    if (!otherIndic && !isLatin(cleaned))
        return cleaned;
    // The engine's output is cleaned again, so on both paths a key is trimmed, NFC and without
    // joiners.
    return clean(toDevanagari(cleaned, scheme));
}

QStringList HeadwordKey::candidateKeys(const QString& text)
{
    // The first key uses recognition; for non-Latin text it is the only one.
    QStringList keys { key(text) };
    if (!isLatin(clean(text)))
        return keys;
    // Only four of the schemes are tried here; an empty or repeated result is skipped, so schemes
    // that read a word alike add a single key.
    for (const QString& scheme :
        { QStringLiteral("iast"), QStringLiteral("hk"), QStringLiteral("slp1"), QStringLiteral("itrans") }) {
        const QString candidate = key(text, scheme);
        if (!candidate.isEmpty() && !keys.contains(candidate))
            keys << candidate;
    }
    return keys;
}

QString HeadwordKey::fold(const QString& key)
{
    // NFD splits precomposed nukta letters such as क़ into base + U+093C, so dropping U+093C
    // removes the nukta; U+0901 chandrabindu becomes anusvara.
    const QString decomposed = key.normalized(QString::NormalizationForm_D);
    std::u16string s;
    s.reserve(size_t(decomposed.size()));
    for (const QChar c : decomposed) {
        const char16_t u = c.unicode();
        if (u == 0x200C || u == 0x200D || u == 0x093C)
            continue;
        s.push_back(u == 0x0901 ? anusvara : u);
    }
    // A class nasal with virama before a consonant is written as anusvara.
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // For अङ्क, the sequence ङ, virama, क becomes ं, then क, so the fold is अंक.
        if (isClassNasal(s[i]) && i + 2 < s.size() + 1 && i + 1 < s.size() && s[i + 1] == virama && i + 2 < s.size()
            && isConsonant(s[i + 2])) {
            out.push_back(anusvara);
            ++i; // the virama
            continue;
        }
        out.push_back(s[i]);
    }
    // Word ends: final म् as anusvara; a final visarga, or the स्, श्, ष्, र् it becomes, dropped.
    while (!out.empty() && (out.back() == u' '))
        out.pop_back();
    // रामम् ends in म् and folds to रामं; नमस् loses स् to give नम; रामः loses its visarga to give
    // राम.
    if (out.size() >= 2 && out[out.size() - 1] == virama) {
        const char16_t last = out[out.size() - 2];
        if (last == 0x092E) {
            out.resize(out.size() - 2);
            out.push_back(anusvara);
        } else if (last == 0x0938 || last == 0x0936 || last == 0x0937 || last == 0x0930) {
            out.resize(out.size() - 2);
        }
    } else if (!out.empty() && out.back() == 0x0903) {
        out.pop_back();
    }
    return QString::fromStdU16String(out).normalized(QString::NormalizationForm_C);
}

QString HeadwordKey::skeleton(const QString& key)
{
    // कृष्ण folds unchanged and becomes क्रिस्न: ृ to ्रि, ष to स, ण to न.
    const QString folded = fold(key);
    QString out;
    out.reserve(folded.size() + 4);
    for (const QChar c : folded) {
        switch (c.unicode()) {
        case 0x0906:
            out += QChar(0x0905);
            break; // आ → अ
        case 0x0908:
            out += QChar(0x0907);
            break; // ई → इ
        case 0x090A:
            out += QChar(0x0909);
            break; // ऊ → उ
        // The long ā sign is dropped, leaving the inherent a, so राम and रम share a skeleton.
        case 0x093E:
            break; // ा
        case 0x0940:
            out += QChar(0x093F);
            break; // ी → ि
        case 0x0942:
            out += QChar(0x0941);
            break; // ू → ु
        case 0x090B:
        case 0x0960:
            out += QStringLiteral("\u0930\u093F");
            break; // ऋ ॠ → रि
        case 0x0943:
        case 0x0944:
            out += QStringLiteral("\u094D\u0930\u093F");
            break; // ृ ॄ → ्रि
        case 0x091F:
            out += QChar(0x0924);
            break; // ट → त
        case 0x0920:
            out += QChar(0x0925);
            break;
        case 0x0921:
            out += QChar(0x0926);
            break;
        case 0x0922:
            out += QChar(0x0927);
            break;
        case 0x0923:
        case 0x0919:
        case 0x091E:
            out += QChar(0x0928);
            break; // ण ङ ञ → न
        case 0x0936:
        case 0x0937:
            out += QChar(0x0938);
            break; // श ष → स
        case 0x0933:
            out += QChar(0x0932);
            break; // ळ → ल
        case 0x0903:
            break; // visarga
        // Anusvara is spelled out as म्; since fold turns अम्क into अंक, both reach the skeleton
        // अम्क.
        case 0x0902:
            out += QStringLiteral("\u092E\u094D");
            break; // anusvara → म्
        default:
            out += c;
        }
    }
    return out;
}
