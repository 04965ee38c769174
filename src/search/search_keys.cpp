/*
 * Derives the keys the search index stores for a word: normalised text, the split into words, an
 * exact key, a meaning key and a loose key. The exact key drops accents and joiners, maps Indic
 * scripts to Devanagari and lower-cases other text. The meaning key strips marks and lower-cases.
 * The loose key is a folded skeleton, so differently spelled forms meet: Indic words go to
 * Devanagari, then SLP1, then skeletonOfSlp1; Latin-script words go through skeletonOfPlainLatin;
 * any other word falls back to its meaning key. Both skeletons finish in finishSkeleton, so they
 * fold the same way.
 */
#include "search_keys.h"

#include <QList>

namespace {

// These code points are skipped by exactKey, and by the SLP1 conversion when they follow a
// consonant.
bool isVedicAccent(char32_t c)
{
    return (c >= 0x0951 && c <= 0x0954) || (c >= 0x1CD0 && c <= 0x1CFF) || (c >= 0xA8E0 && c <= 0xA8F1);
}

// Any code point from U+0900 to U+0DFF counts, so a digit or sign of these scripts also makes a
// word Indic.
bool isIndicBlock(char32_t c) { return c >= 0x0900 && c <= 0x0DFF; }

// The Devanagari letter of an Indic-script character; the scripts from Bengali to Malayalam follow
// Devanagari's layout, 128 code points apart. Returns 0 for a character with no Devanagari twin.
QString devanagariTwin(char32_t c)
{
    switch (c) {
    case 0x09CE: // Bengali khanda ta
        return QStringLiteral("त्");
    case 0x09F0: // Assamese ra
        return QStringLiteral("र");
    case 0x09F1: // Assamese wa
    case 0x0B71: // Oriya wa
        return QStringLiteral("व");
    case 0x0A70: // Gurmukhi tippi
        return QStringLiteral("ं");
    case 0x0A71: // Gurmukhi addak: the next consonant doubled, which the keys do not tell apart
        return QString();
    case 0x0D7A:
        return QStringLiteral("ण्");
    case 0x0D7B:
        return QStringLiteral("न्");
    case 0x0D7C:
    case 0x0D4E:
        return QStringLiteral("र्");
    case 0x0D7D:
        return QStringLiteral("ल्");
    case 0x0D7E:
        return QStringLiteral("ळ्");
    case 0x0D7F:
        return QStringLiteral("क्");
    case 0x0D57: // Malayalam au length mark
        return QStringLiteral("ौ");
    case 0x0BD7: // Tamil au length mark
    case 0x0B57: // Oriya au length mark
        return QStringLiteral("ौ");
    default:
        break;
    }
    if (c >= 0x0980 && c <= 0x0DFF) {
        // Keeps the offset within the 128-point block; U+0995 gives 0x0900 + 0x15 = U+0915. A
        // character outside the range is returned unchanged.
        const char32_t twin = 0x0900 + (c & 0x7F);
        return QString::fromUcs4(&twin, 1);
    }
    return QString::fromUcs4(&c, 1);
}

// SLP1 of Devanagari letters.
char consonantOf(char32_t c)
{
    // Indexed by the offset from U+0915. A 0 result lets the caller test the return value in an
    // if.
    static const char table[] = "kKgGNcCjJYwWqQRtTdDnnpPbBmyrrlLLvSzsh"; // U+0915..U+0939
    if (c >= 0x0915 && c <= 0x0939)
        return table[c - 0x0915];
    switch (c) {
    case 0x0958:
        return 'k';
    case 0x0959:
        return 'K';
    case 0x095A:
        return 'g';
    case 0x095B:
        return 'j';
    case 0x095C:
        return 'q';
    case 0x095D:
        return 'Q';
    case 0x095E:
        return 'P';
    case 0x095F:
        return 'y';
    default:
        return 0;
    }
}

const char* vowelOf(char32_t c)
{
    // An independent vowel and its vowel sign give the same letter, and several e and o variants
    // fold into one; anything else gives nullptr.
    switch (c) {
    case 0x0905:
        return "a";
    case 0x0906:
    case 0x093E:
        return "A";
    case 0x0907:
    case 0x093F:
        return "i";
    case 0x0908:
    case 0x0940:
        return "I";
    case 0x0909:
    case 0x0941:
        return "u";
    case 0x090A:
    case 0x0942:
        return "U";
    case 0x090B:
    case 0x0943:
        return "f";
    case 0x0960:
    case 0x0944:
        return "F";
    case 0x090C:
    case 0x0962:
        return "x";
    case 0x0961:
    case 0x0963:
        return "X";
    case 0x090D:
    case 0x090E:
    case 0x090F:
    case 0x0945:
    case 0x0946:
    case 0x0947:
        return "e";
    case 0x0910:
    case 0x0948:
        return "E";
    case 0x0911:
    case 0x0912:
    case 0x0913:
    case 0x0949:
    case 0x094A:
    case 0x094B:
        return "o";
    case 0x0914:
    case 0x094C:
        return "O";
    default:
        return nullptr;
    }
}

// Used only right after a consonant, to decide whether its inherent a is replaced.
bool isVowelSign(char32_t c) { return (c >= 0x093E && c <= 0x094C) || c == 0x0962 || c == 0x0963; }

// Only the short letters are listed, because the skeleton has already folded vowel length away.
bool isVowelLetter(QChar c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u'; }

// What the skeletons of every reading share: an h after a consonant (aspiration) dropped, a nasal
// before a consonant written n, a final h (visarga) dropped, runs of one letter made one.
QString collapsedRuns(const QString& letters)
{
    QString collapsed;
    collapsed.reserve(letters.size());
    for (const QChar c : letters) {
        if (collapsed.isEmpty() || collapsed.back() != c || !c.isLetter())
            collapsed += c;
    }
    return collapsed;
}

// The order of the steps matters. The nasal rewrite can make "mn" into "nn", which the final
// collapse turns into "n". An h directly after a vowel survives the first loop and is dropped only
// at the end.
QString finishSkeleton(const QString& letters)
{
    QString out;
    out.reserve(letters.size());
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QChar c = letters[i];
        if (c == u'h' && !out.isEmpty() && out.back().isLetter() && !isVowelLetter(out.back()) && out.back() != u'h')
            continue;
        out += c;
    }
    out = collapsedRuns(out);
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        if ((out[i] == u'm' || out[i] == u'n') && out[i + 1].isLetter() && !isVowelLetter(out[i + 1]))
            out[i] = u'n';
    }
    if (out.size() > 1 && out.back() == u'h' && isVowelLetter(out[out.size() - 2]))
        out.chop(1);
    return collapsedRuns(out);
}

} // namespace

bool SearchKeys::isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// The contains test avoids a copy when no joiner is present. Joiners are removed before NFC, so
// they cannot block composition.
QString SearchKeys::normalised(const QString& text)
{
    QString key = text;
    if (key.contains(QChar(0x200C)) || key.contains(QChar(0x200D)))
        key.remove(QChar(0x200C)).remove(QChar(0x200D));
    return key.normalized(QString::NormalizationForm_C).trimmed();
}

// Any character that is not a letter, number or mark ends a word, so "a-b c" gives "a", "b" and
// "c". Joiners are skipped and never split a word.
QStringList SearchKeys::words(const QString& text)
{
    QStringList words;
    QString word;
    for (const char32_t c : text.toUcs4()) {
        if (c == 0x200C || c == 0x200D)
            continue;
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

bool SearchKeys::hasIndicLetter(const QString& word)
{
    for (const char32_t c : word.toUcs4()) {
        if (isIndicBlock(c))
            return true;
    }
    return false;
}

// True only if every letter is Latin and there is at least one letter; a word of digits alone is
// not Latin.
bool SearchKeys::isLatin(const QString& word)
{
    bool letter = false;
    for (const char32_t c : word.toUcs4()) {
        if (QChar::isLetter(c)) {
            if (QChar::script(c) != QChar::Script_Latin)
                return false;
            letter = true;
        }
    }
    return letter;
}

QString SearchKeys::toDevanagari(const QString& word)
{
    QString out;
    out.reserve(word.size());
    for (const char32_t c : word.toUcs4())
        out += devanagariTwin(c);
    // Recomposed after mapping, since a twin vowel sign may compose with what precedes it.
    return out.normalized(QString::NormalizationForm_C);
}

QString SearchKeys::exactKey(const QString& word)
{
    QString key;
    key.reserve(word.size());
    for (const char32_t c : word.toUcs4()) {
        if (isVedicAccent(c) || c == 0x200C || c == 0x200D)
            continue;
        key += QString::fromUcs4(&c, 1);
    }
    key = key.normalized(QString::NormalizationForm_C);
    // Indic keys are not lower-cased. Other text is, so "Rāma" and "rāma" share a key, while
    // "rama" does not.
    return hasIndicLetter(key) ? toDevanagari(key) : key.toLower();
}

QString SearchKeys::meaningKey(const QString& word)
{
    // Decomposing first lets accents be dropped as marks: "Rāma" gives "rama".
    const QString decomposed = word.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark())
            folded += c.toLower();
    }
    return folded;
}

QString SearchKeys::looseKey(const QString& word)
{
    if (hasIndicLetter(word))
        return skeletonOfSlp1(slp1FromDevanagari(toDevanagari(word)));
    if (isLatin(word))
        return skeletonOfPlainLatin(word);
    return meaningKey(word);
}

// A consonant is followed by its vowel sign, or by nothing if a virama follows, or else by an
// inherent a: क gives "ka", कि gives "ki" and क् gives "k". Nukta and accents after it are
// skipped.
QString SearchKeys::slp1FromDevanagari(const QString& word)
{
    const QList<uint> points = word.toUcs4();
    QString out;
    out.reserve(points.size() * 2);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (const char consonant = consonantOf(c)) {
            out += QLatin1Char(consonant);
            qsizetype next = i + 1;
            while (next < points.size() && (points[next] == 0x093C || isVedicAccent(points[next])))
                ++next; // nukta and accents belong to the letter
            if (next < points.size() && points[next] == 0x094D) {
                i = next;
            } else if (next < points.size() && isVowelSign(points[next])) {
                out += QLatin1String(vowelOf(points[next]));
                i = next;
            } else {
                out += u'a';
            }
            continue;
        }
        if (const char* vowel = vowelOf(c)) {
            out += QLatin1String(vowel);
            continue;
        }
        switch (c) {
        case 0x0902:
            out += u'M';
            break;
        case 0x0900:
        case 0x0901:
            out += u'~';
            break;
        case 0x0903:
            out += u'H';
            break;
        case 0x093D:
            out += u'\'';
            break;
        case 0x0950:
            out += QStringLiteral("oM");
            break;
        default:
            // Devanagari digits become ASCII digits and ASCII letters and digits pass through;
            // every other character is dropped.
            if (c >= 0x0966 && c <= 0x096F)
                out += QChar(u'0' + (c - 0x0966));
            else if (c < 0x80 && QChar::isLetterOrNumber(c))
                out += QChar(char16_t(c));
            break;
        }
    }
    return out;
}

// A virama is inserted between consecutive consonants and after a final one: "kta" gives क्त and
// "k" gives क्. Any other character also closes a pending cluster.
QString SearchKeys::devanagariFromSlp1(const QString& slp1)
{
    static const QString consonants = QStringLiteral("kKgGNcCjJYwWqQRtTdDnpPbBmyrlvSzshL");
    static const QString consonantLetters = QStringLiteral("कखगघङचछजझञटठडढणतथदधनपफबभमयरलवशषसहळ");
    static const QString vowels = QStringLiteral("aAiIuUfFxXeEoO");
    static const QStringList independent { "अ", "आ", "इ", "ई", "उ", "ऊ", "ऋ", "ॠ", "ऌ", "ॡ", "ए", "ऐ", "ओ", "औ" };
    static const QStringList signs { "", "ा", "ि", "ी", "ु", "ू", "ृ", "ॄ", "ॢ", "ॣ", "े", "ै", "ो", "ौ" };
    QString out;
    bool afterConsonant = false;
    for (const QChar c : slp1) {
        const qsizetype consonant = consonants.indexOf(c);
        const qsizetype vowel = vowels.indexOf(c);
        if (vowel >= 0) {
            out += afterConsonant ? signs[vowel] : independent[vowel];
            afterConsonant = false;
            continue;
        }
        if (afterConsonant)
            out += QChar(0x094D);
        afterConsonant = consonant >= 0;
        if (consonant >= 0)
            out += consonantLetters[consonant];
        else if (c == u'M')
            out += QChar(0x0902);
        else if (c == u'~')
            out += QChar(0x0901);
        else if (c == u'H')
            out += QChar(0x0903);
        else if (c == u'\'')
            out += QChar(0x093D);
        else if (c >= u'0' && c <= u'9')
            out += QChar(0x0966 + (c.unicode() - u'0'));
    }
    if (afterConsonant)
        out += QChar(0x094D);
    return out;
}

// Vowel length is dropped, stops fold to one letter per place, nasals other than m fold to n,
// sibilants fold to s, and visarga and avagraha vanish. For example, "kfzRa" gives "krisna".
QString SearchKeys::skeletonOfSlp1(const QString& slp1)
{
    QString letters;
    letters.reserve(slp1.size() + 4);
    for (const QChar c : slp1) {
        switch (c.unicode()) {
        case 'a':
        case 'A':
            letters += u'a';
            break;
        case 'i':
        case 'I':
            letters += u'i';
            break;
        case 'u':
        case 'U':
            letters += u'u';
            break;
        case 'f':
        case 'F':
            letters += QLatin1String("ri");
            break;
        case 'x':
        case 'X':
            letters += QLatin1String("li");
            break;
        case 'e':
            letters += u'e';
            break;
        case 'E':
            letters += QLatin1String("ai");
            break;
        case 'o':
            letters += u'o';
            break;
        case 'O':
            letters += QLatin1String("au");
            break;
        case 'k':
        case 'K':
        case 'g':
        case 'G':
            letters += u'k';
            break;
        case 'c':
        case 'C':
        case 'j':
        case 'J':
            letters += u'c';
            break;
        case 'w':
        case 'W':
        case 'q':
        case 'Q':
        case 't':
        case 'T':
        case 'd':
        case 'D':
            letters += u't';
            break;
        case 'p':
        case 'P':
        case 'b':
        case 'B':
            letters += u'p';
            break;
        case 'N':
        case 'Y':
        case 'R':
        case 'n':
            letters += u'n';
            break;
        case 'm':
        case 'M':
        case '~':
            letters += u'm';
            break;
        case 'S':
        case 'z':
        case 's':
            letters += u's';
            break;
        case 'L':
            letters += u'l';
            break;
        case 'H':
        case '\'':
            break;
        default:
            if (c.isLetterOrNumber())
                letters += c;
            break;
        }
    }
    return finishSkeleton(letters);
}

// Marks are stripped through meaningKey and only a–z and 0–9 kept. "ee" is replaced before "oo",
// then consonants are folded. "Krishna" becomes "krishna", and finishSkeleton drops the h after s
// to give "krisna", the same as the SLP1 skeleton of "kfzRa".
QString SearchKeys::skeletonOfPlainLatin(const QString& word)
{
    QString plain;
    for (const QChar c : meaningKey(word)) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            plain += c;
    }
    plain.replace(QLatin1String("ee"), QLatin1String("i")).replace(QLatin1String("oo"), QLatin1String("u"));
    QString letters;
    letters.reserve(plain.size() + 4);
    for (const QChar c : std::as_const(plain)) {
        switch (c.unicode()) {
        case 'g':
        case 'q':
            letters += u'k';
            break;
        case 'j':
            letters += u'c';
            break;
        case 'd':
            letters += u't';
            break;
        case 'b':
        case 'f':
            letters += u'p';
            break;
        case 'w':
            letters += u'v';
            break;
        case 'z':
            letters += u's';
            break;
        case 'x':
            letters += QLatin1String("ks");
            break;
        default:
            letters += c;
            break;
        }
    }
    return finishSkeleton(letters);
}
