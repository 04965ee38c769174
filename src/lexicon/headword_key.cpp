#include "headword_key.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

bool isConsonant(char16_t c) { return c >= 0x0915 && c <= 0x0939; }
bool isClassNasal(char16_t c) { return c == 0x0919 || c == 0x091E || c == 0x0923 || c == 0x0928 || c == 0x092E; }
constexpr char16_t virama = 0x094D;
constexpr char16_t anusvara = 0x0902;

QString clean(const QString& text)
{
    QString out = text;
    out.remove(QChar(0x200C));
    out.remove(QChar(0x200D));
    return out.normalized(QString::NormalizationForm_C).trimmed();
}

// ICU's own reading of Latin into Devanagari (ISO 15919 and IAST letters), one per thread.
QString icuLatinToDevanagari(const QString& text)
{
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-Devanagari", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    if (!transliterator)
        return text;
    icu::UnicodeString converted = toIcu(text);
    transliterator->transliterate(converted);
    return fromIcu(converted);
}

// Harvard-Kyoto, SLP1 and ITRANS letters read into IAST, longest first, so that one reading serves them.
QString schemeToIast(const QString& text, const QString& scheme)
{
    struct Pair {
        const char* from;
        const char16_t* to;
    };
    static const Pair hk[] = { { "lRR", u"ḹ" }, { "lR", u"ḷ" }, { "RR", u"ṝ" }, { "R", u"ṛ" }, { "A", u"ā" },
        { "I", u"ī" }, { "U", u"ū" }, { "M", u"ṃ" }, { "H", u"ḥ" }, { "G", u"ṅ" }, { "J", u"ñ" }, { "T", u"ṭ" },
        { "D", u"ḍ" }, { "N", u"ṇ" }, { "z", u"ś" }, { "S", u"ṣ" } };
    static const Pair slp1[] = { { "A", u"ā" }, { "I", u"ī" }, { "U", u"ū" }, { "f", u"ṛ" }, { "F", u"ṝ" },
        { "x", u"ḷ" }, { "X", u"ḹ" }, { "E", u"ai" }, { "O", u"au" }, { "M", u"ṃ" }, { "H", u"ḥ" }, { "K", u"kh" },
        { "G", u"gh" }, { "N", u"ṅ" }, { "C", u"ch" }, { "J", u"jh" }, { "Y", u"ñ" }, { "w", u"ṭ" }, { "W", u"ṭh" },
        { "q", u"ḍ" }, { "Q", u"ḍh" }, { "R", u"ṇ" }, { "T", u"th" }, { "D", u"dh" }, { "P", u"ph" }, { "B", u"bh" },
        { "S", u"ś" }, { "z", u"ṣ" } };
    static const Pair itrans[] = { { "RRi", u"ṛ" }, { "RRI", u"ṝ" }, { "LLi", u"ḷ" }, { "R^i", u"ṛ" }, { "aa", u"ā" },
        { "ii", u"ī" }, { "uu", u"ū" }, { "ee", u"ī" }, { "oo", u"ū" }, { "A", u"ā" }, { "I", u"ī" }, { "U", u"ū" },
        { "M", u"ṃ" }, { ".n", u"ṃ" }, { "H", u"ḥ" }, { "~N", u"ṅ" }, { "N^", u"ṅ" }, { "~n", u"ñ" }, { "JN", u"ñ" },
        { "chh", u"ch" }, { "Ch", u"ch" }, { "ch", u"c" }, { "Th", u"ṭh" }, { "T", u"ṭ" }, { "Dh", u"ḍh" }, { "D", u"ḍ" },
        { "N", u"ṇ" }, { "sh", u"ś" }, { "Sh", u"ṣ" }, { "shh", u"ṣ" }, { "x", u"kṣ" }, { "GY", u"jñ" } };
    const Pair* table = nullptr;
    size_t count = 0;
    if (scheme == QLatin1String("hk")) {
        table = hk;
        count = std::size(hk);
    } else if (scheme == QLatin1String("slp1")) {
        table = slp1;
        count = std::size(slp1);
    } else if (scheme == QLatin1String("itrans")) {
        table = itrans;
        count = std::size(itrans);
    } else {
        return text.toLower();
    }
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        const Pair* best = nullptr;
        qsizetype bestLength = 0;
        for (size_t p = 0; p < count; ++p) {
            const qsizetype length = qsizetype(qstrlen(table[p].from));
            if (length > bestLength && QStringView(text).sliced(i).startsWith(QLatin1String(table[p].from))) {
                best = &table[p];
                bestLength = length;
            }
        }
        if (best) {
            out += QString::fromUtf16(best->to);
            i += bestLength;
        } else {
            out += text[i].toLower();
            ++i;
        }
    }
    return out;
}

// The scheme a Latin word is most likely written in.
QString recognise(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return QStringLiteral("iast"); // diacritics: IAST or ISO 15919
    }
    bool upperInside = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isUpper() && (i > 0 || (text.size() > 1 && text[1].isUpper())))
            upperInside = true;
    }
    if (!upperInside)
        return QStringLiteral("iast"); // lower-case ASCII reads the same in every scheme
    if (text.contains(QLatin1String("aa")) || text.contains(QLatin1String("ii")) || text.contains(QLatin1String("sh"))
        || text.contains(u'^') || text.contains(u'~'))
        return QStringLiteral("itrans");
    for (const QChar c : text) {
        if (c == u'f' || c == u'F' || c == u'q' || c == u'Q' || c == u'w' || c == u'W' || c == u'x' || c == u'E'
            || c == u'O' || c == u'Y')
            return QStringLiteral("slp1");
    }
    return QStringLiteral("hk");
}

} // namespace

const QStringList& HeadwordKey::schemes()
{
    static const QStringList all { QStringLiteral("iast"), QStringLiteral("iso15919"), QStringLiteral("hk"),
        QStringLiteral("slp1"), QStringLiteral("itrans") };
    return all;
}

bool HeadwordKey::isLatin(const QString& text)
{
    bool latin = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0900 && u <= 0x097F)
            return false;
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0x24F) || (u >= 0x1E00 && u <= 0x1EFF))
            latin = true;
    }
    return latin;
}

QString HeadwordKey::toDevanagari(const QString& text, const QString& scheme)
{
    const QString from = scheme.isEmpty() || scheme == QLatin1String("auto") ? recognise(text) : scheme.toLower();
    if (from == QLatin1String("iso15919") || from == QLatin1String("iso"))
        return icuLatinToDevanagari(text.normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
    QString iast = schemeToIast(text.normalized(QString::NormalizationForm_C), from);
    // ICU reads ISO 15919, where vocalic r and l carry a ring below (ṛ is a flapped consonant there)
    // and anusvara a dot above.
    iast.replace(QString::fromUtf8("ṝ"), QString::fromUtf8("r\u0325\u0304"))
        .replace(QString::fromUtf8("ṛ"), QString::fromUtf8("r\u0325"))
        .replace(QString::fromUtf8("ḹ"), QString::fromUtf8("l\u0325\u0304"))
        .replace(QString::fromUtf8("ḷ"), QString::fromUtf8("l\u0325"))
        .replace(QString::fromUtf8("ṃ"), QString::fromUtf8("ṁ"));
    return icuLatinToDevanagari(iast).normalized(QString::NormalizationForm_C);
}

QString HeadwordKey::key(const QString& text, const QString& scheme)
{
    const QString cleaned = clean(text);
    if (!isLatin(cleaned))
        return cleaned;
    return clean(toDevanagari(cleaned, scheme));
}

QStringList HeadwordKey::candidateKeys(const QString& text)
{
    QStringList keys { key(text) };
    if (!isLatin(clean(text)))
        return keys;
    for (const QString& scheme : { QStringLiteral("iast"), QStringLiteral("hk"), QStringLiteral("slp1"), QStringLiteral("itrans") }) {
        const QString candidate = key(text, scheme);
        if (!candidate.isEmpty() && !keys.contains(candidate))
            keys << candidate;
    }
    return keys;
}

QString HeadwordKey::fold(const QString& key)
{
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
    const QString folded = fold(key);
    QString out;
    out.reserve(folded.size() + 4);
    for (const QChar c : folded) {
        switch (c.unicode()) {
        case 0x0906: out += QChar(0x0905); break; // आ → अ
        case 0x0908: out += QChar(0x0907); break; // ई → इ
        case 0x090A: out += QChar(0x0909); break; // ऊ → उ
        case 0x093E: break; // ा
        case 0x0940: out += QChar(0x093F); break; // ी → ि
        case 0x0942: out += QChar(0x0941); break; // ू → ु
        case 0x090B: case 0x0960: out += QStringLiteral("\u0930\u093F"); break; // ऋ ॠ → रि
        case 0x0943: case 0x0944: out += QStringLiteral("\u094D\u0930\u093F"); break; // ृ ॄ → ्रि
        case 0x091F: out += QChar(0x0924); break; // ट → त
        case 0x0920: out += QChar(0x0925); break;
        case 0x0921: out += QChar(0x0926); break;
        case 0x0922: out += QChar(0x0927); break;
        case 0x0923: case 0x0919: case 0x091E: out += QChar(0x0928); break; // ण ङ ञ → न
        case 0x0936: case 0x0937: out += QChar(0x0938); break; // श ष → स
        case 0x0933: out += QChar(0x0932); break; // ळ → ल
        case 0x0903: break; // visarga
        case 0x0902: out += QStringLiteral("\u092E\u094D"); break; // anusvara → म्
        default: out += c;
        }
    }
    return out;
}
