#include "corpus_script.h"

#include <QHash>
#include <array>

namespace {

// The sounds a Latin letter sequence may stand for.
enum class Kind { Vowel, Consonant, Mark, Punctuation };

struct Sound {
    Kind kind;
    QString independent; // the letter written alone (a vowel at the start of a syllable, a consonant, a mark)
    QString sign; // a vowel's sign after a consonant ("" for a)
};

// Keys are letter sequences of one to three UTF-16 units, packed into a number with their length.
using Table = QHash<quint64, Sound>;

quint64 packed(const QChar* units, qsizetype length)
{
    quint64 key = quint64(length) << 48;
    for (qsizetype i = 0; i < length; ++i)
        key |= quint64(units[i].unicode()) << (16 * i);
    return key;
}

void insert(Table& table, const QString& sequence, const Sound& sound)
{
    Q_ASSERT(sequence.size() <= 3);
    table.insert(packed(sequence.constData(), sequence.size()), sound);
}

void vowels(Table& table, const std::array<const char*, 14>& keys)
{
    static const char16_t* letters[] = { u"अ", u"आ", u"इ", u"ई", u"उ", u"ऊ", u"ऋ", u"ॠ", u"ऌ", u"ॡ", u"ए", u"ऐ", u"ओ", u"औ" };
    static const char16_t* signs[] = { u"", u"ा", u"ि", u"ी", u"ु", u"ू", u"ृ", u"ॄ", u"ॢ", u"ॣ", u"े", u"ै", u"ो", u"ौ" };
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i][0])
            insert(table, QString::fromUtf8(keys[i]).normalized(QString::NormalizationForm_C),
                Sound { Kind::Vowel, QString::fromUtf16(letters[i]), QString::fromUtf16(signs[i]) });
}

void consonants(Table& table, const std::array<const char*, 34>& keys)
{
    static const char16_t* letters[] = { u"क", u"ख", u"ग", u"घ", u"ङ", u"च", u"छ", u"ज", u"झ", u"ञ", u"ट", u"ठ",
        u"ड", u"ढ", u"ण", u"त", u"थ", u"द", u"ध", u"न", u"प", u"फ", u"ब", u"भ", u"म", u"य", u"र", u"ल", u"व", u"श",
        u"ष", u"स", u"ह", u"ळ" };
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i][0])
            insert(table, QString::fromUtf8(keys[i]).normalized(QString::NormalizationForm_C),
                Sound { Kind::Consonant, QString::fromUtf16(letters[i]), QString() });
}

void mark(Table& table, const char* key, const char16_t* letter)
{
    insert(table, QString::fromUtf8(key).normalized(QString::NormalizationForm_C),
        Sound { Kind::Mark, QString::fromUtf16(letter), QString() });
}

void punctuation(Table& table)
{
    for (const char* key : { "|", "/" })
        insert(table, QString::fromLatin1(key), Sound { Kind::Punctuation, QStringLiteral("।"), QString() });
    for (const char* key : { "||", "//" })
        insert(table, QString::fromLatin1(key), Sound { Kind::Punctuation, QStringLiteral("॥"), QString() });
}

Table iastTable()
{
    Table t;
    vowels(t, { "a", "ā", "i", "ī", "u", "ū", "ṛ", "ṝ", "ḷ", "ḹ", "e", "ai", "o", "au" });
    // ISO 15919 letters read in IAST text too (and the reverse): both are common in editions.
    vowels(t, { "", "", "", "", "", "", "r̥", "r̥̄", "l̥", "l̥̄", "ē", "", "ō", "" });
    consonants(t, { "k", "kh", "g", "gh", "ṅ", "c", "ch", "j", "jh", "ñ", "ṭ", "ṭh", "ḍ", "ḍh", "ṇ", "t", "th", "d", "dh",
                      "n", "p", "ph", "b", "bh", "m", "y", "r", "l", "v", "ś", "ṣ", "s", "h", "ḻ" });
    mark(t, "ṃ", u"ं");
    mark(t, "ṁ", u"ं");
    mark(t, "ḥ", u"ः");
    mark(t, "m̐", u"ँ");
    mark(t, "'", u"ऽ");
    mark(t, "’", u"ऽ");
    punctuation(t);
    return t;
}

Table hkTable()
{
    Table t;
    vowels(t, { "a", "A", "i", "I", "u", "U", "R", "RR", "lR", "lRR", "e", "ai", "o", "au" });
    consonants(t, { "k", "kh", "g", "gh", "G", "c", "ch", "j", "jh", "J", "T", "Th", "D", "Dh", "N", "t", "th", "d", "dh",
                      "n", "p", "ph", "b", "bh", "m", "y", "r", "l", "v", "z", "S", "s", "h", "L" });
    mark(t, "M", u"ं");
    mark(t, "H", u"ः");
    mark(t, "'", u"ऽ");
    punctuation(t);
    return t;
}

Table slp1Table()
{
    Table t;
    vowels(t, { "a", "A", "i", "I", "u", "U", "f", "F", "x", "X", "e", "E", "o", "O" });
    consonants(t, { "k", "K", "g", "G", "N", "c", "C", "j", "J", "Y", "w", "W", "q", "Q", "R", "t", "T", "d", "D", "n",
                      "p", "P", "b", "B", "m", "y", "r", "l", "v", "S", "z", "s", "h", "L" });
    mark(t, "M", u"ं");
    mark(t, "H", u"ः");
    mark(t, "~", u"ँ");
    mark(t, "'", u"ऽ");
    punctuation(t);
    return t;
}

const Table& tableOf(const QString& scheme)
{
    static const Table iast = iastTable();
    static const Table hk = hkTable();
    static const Table slp1 = slp1Table();
    if (scheme == QLatin1String("hk"))
        return hk;
    if (scheme == QLatin1String("slp1"))
        return slp1;
    return iast;
}

bool isDevanagari(QChar c)
{
    return c.unicode() >= 0x0900 && c.unicode() <= 0x097F;
}

} // namespace

const QStringList& CorpusScript::schemes()
{
    static const QStringList list { QStringLiteral("devanagari"), QStringLiteral("iast"), QStringLiteral("iso15919"),
        QStringLiteral("hk"), QStringLiteral("slp1") };
    return list;
}

QString CorpusScript::detectScheme(const QString& sample)
{
    int devanagari = 0;
    int latin = 0;
    int iastMarks = 0;
    int isoMarks = 0;
    int slp1Capitals = 0;
    int hkCapitals = 0;
    static const QString iastLetters = QStringLiteral("āīūṛṝḷḹṅñṭḍṇśṣṃḥĀĪŪṚṜḶṄÑṬḌṆŚṢṂḤ");
    const QString text = sample.normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDevanagari(c)) {
            ++devanagari;
            continue;
        }
        if (c.isLetter() && c.unicode() < 0x2000)
            ++latin;
        if (iastLetters.contains(c))
            ++iastMarks;
        if (c == QChar(0x0325) || c == QChar(0x1E41) || c == QChar(0x0113) || c == QChar(0x014D))
            ++isoMarks;
        const bool insideWord = i > 0 && text[i - 1].isLetter();
        // Aspirates: SLP1 writes one letter (K, G, ...), Harvard-Kyoto two (kh, gh, ...); "kz" is
        // SLP1's ksha, "kS" Harvard-Kyoto's.
        if (insideWord && c == QLatin1Char('h') && QStringLiteral("kgcjtdpb").contains(text[i - 1]))
            ++hkCapitals;
        if (insideWord && text[i - 1] == QLatin1Char('k') && c == QLatin1Char('z'))
            ++slp1Capitals;
        if (insideWord && text[i - 1] == QLatin1Char('k') && c == QLatin1Char('S'))
            ++hkCapitals;
        if (insideWord && c.isUpper()) {
            // Capitals only SLP1 writes (aspirates and vowels as one letter), and those both write.
            if (QStringLiteral("KGCJYWQTDPBEOF").contains(c))
                ++slp1Capitals;
            if (QStringLiteral("AIURMHNSDTGJ").contains(c))
                ++hkCapitals;
        }
    }
    if (devanagari > latin)
        return QStringLiteral("devanagari");
    if (isoMarks > 0)
        return QStringLiteral("iso15919");
    if (iastMarks > 0)
        return QStringLiteral("iast");
    if (slp1Capitals > 0 && slp1Capitals * 2 >= hkCapitals)
        return QStringLiteral("slp1");
    if (hkCapitals > 0)
        return QStringLiteral("hk");
    return QStringLiteral("iast");
}

QString CorpusScript::toDevanagari(const QString& input, const QString& givenScheme, bool digits)
{
    const QString scheme = givenScheme == QLatin1String("auto") ? detectScheme(input) : givenScheme;
    if (scheme == QLatin1String("devanagari") || input.isEmpty())
        return input;
    const bool caseless = scheme == QLatin1String("iast") || scheme == QLatin1String("iso15919");
    QString text = input.normalized(QString::NormalizationForm_C);
    if (caseless)
        text = text.toLower();
    const Table& table = tableOf(scheme);

    QString out;
    out.reserve(text.size() + 8);
    bool pending = false; // a consonant without its vowel yet
    qsizetype i = 0;
    while (i < text.size()) {
        const Sound* found = nullptr;
        qsizetype length = 0;
        for (qsizetype n = std::min<qsizetype>(3, text.size() - i); n > 0; --n) {
            const auto it = table.constFind(packed(text.constData() + i, n));
            if (it != table.constEnd()) {
                found = &*it;
                length = n;
                break;
            }
        }
        if (found && found->kind == Kind::Vowel) {
            out += pending ? found->sign : found->independent;
            pending = false;
        } else if (found && found->kind == Kind::Consonant) {
            if (pending)
                out += QChar(0x094D);
            out += found->independent;
            pending = true;
        } else {
            if (pending)
                out += QChar(0x094D);
            pending = false;
            if (found) {
                out += found->independent;
            } else {
                const QChar c = text[i];
                out += digits && c.isDigit() && c.unicode() < 0x80 ? QChar(0x0966 + (c.unicode() - '0')) : c;
                length = 1;
            }
        }
        i += length;
    }
    if (pending)
        out += QChar(0x094D);
    return out;
}
