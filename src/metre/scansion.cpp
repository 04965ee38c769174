#include "scansion.h"

#include <QRegularExpression>

namespace {

bool isConsonant(char16_t c)
{
    return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F) || (c >= 0x0978 && c <= 0x097F);
}

// Independent vowels: 1 short, 2 long, 0 none.
int independentVowel(char16_t c)
{
    switch (c) {
    case 0x0905: case 0x0907: case 0x0909: case 0x090B: case 0x090C: case 0x090E: case 0x0912: case 0x0904:
        return 1;
    case 0x0906: case 0x0908: case 0x090A: case 0x0960: case 0x0961: case 0x090D: case 0x090F: case 0x0910:
    case 0x0911: case 0x0913: case 0x0914: case 0x0972: case 0x0973: case 0x0974: case 0x0975: case 0x0976:
    case 0x0977:
    case 0x0950: // om: a long vowel closed by its nasal
        return 2;
    default:
        return 0;
    }
}

// Dependent vowel signs: 1 short, 2 long, 0 none.
int vowelSign(char16_t c)
{
    switch (c) {
    case 0x093F: case 0x0941: case 0x0943: case 0x0962: case 0x0946: case 0x094A: case 0x0956: case 0x0957:
    case 0x093A:
        return 1;
    case 0x093E: case 0x0940: case 0x0942: case 0x0944: case 0x0963: case 0x0945: case 0x0947: case 0x0948:
    case 0x0949: case 0x094B: case 0x094C: case 0x094E: case 0x094F: case 0x093B: case 0x0955:
        return 2;
    default:
        return 0;
    }
}

bool isCoda(char16_t c) // anusvara, visarga, jihvamuliya, upadhmaniya: they close the syllable
{
    return c == 0x0902 || c == 0x0903 || c == 0x1CF5 || c == 0x1CF6 || c == 0x1CE2;
}

// The marks that stay with a vowel (accents, chandrabindu, ZWJ/ZWNJ and the codas) from `at`: where
// they end; *coda tells whether an anusvara, visarga or the like closes the syllable.
int marksAfterVowel(const QString& line, int at, bool* coda)
{
    while (at < line.size()) {
        const char16_t m = line[at].unicode();
        if (isCoda(m))
            *coda = true;
        else if (!(m == 0x0901 || (m >= 0x0951 && m <= 0x0954) || (m >= 0x1CD0 && m <= 0x1CFF) || m == 0xA8F3
                       || m == 0x200C || m == 0x200D))
            break;
        ++at;
    }
    return at;
}

constexpr char16_t virama = 0x094D;
constexpr char16_t nukta = 0x093C;

} // namespace

QString ScannedLine::weights() const
{
    QString out;
    out.reserve(syllables.size());
    for (const Syllable& s : syllables)
        out.append(s.heavy ? u'G' : u'L');
    return out;
}

QStringList Scansion::lines(const QString& verse)
{
    static const QRegularExpression verseNumber(QStringLiteral("॥\\s*[०-९0-9.\\s]+\\s*॥"));
    QString text = verse;
    text.replace(verseNumber, QStringLiteral("\n"));
    text.replace(u'#', u'\n');
    text.replace(QStringLiteral("॥"), QStringLiteral("\n"));
    text.replace(QStringLiteral("।"), QStringLiteral("\n"));
    text.replace(QStringLiteral("||"), QStringLiteral("\n"));
    text.replace(u'|', u'\n');
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        bool hasLetter = false;
        for (const QChar c : trimmed) {
            if (isConsonant(c.unicode()) || independentVowel(c.unicode()) != 0) {
                hasLetter = true;
                break;
            }
        }
        if (hasLetter)
            out.append(trimmed);
    }
    return out;
}

ScannedLine Scansion::scanLine(const QString& line)
{
    ScannedLine out;
    out.text = line;
    const int n = int(line.size());
    // Vowel nuclei: where each syllable's vowel stands, its length and whether a coda follows it.
    struct Nucleus {
        int onset; // first consonant of the cluster before the vowel (or the vowel itself)
        int end; // one past the vowel and its codas
        bool longVowel;
        bool coda;
    };
    QList<Nucleus> nuclei;
    QList<int> consonantsAfter; // consonants between a nucleus and the next one (or the line end)
    int pendingOnset = -1; // first consonant since the last nucleus
    int consonantCount = 0;
    int i = 0;
    while (i < n) {
        const char16_t c = line[i].unicode();
        if (isConsonant(c)) {
            if (pendingOnset < 0)
                pendingOnset = i;
            int j = i + 1;
            while (j < n && (line[j].unicode() == nukta || (line[j].unicode() >= 0x0951 && line[j].unicode() <= 0x0954)))
                ++j;
            if (j < n && line[j].unicode() == virama) {
                ++consonantCount;
                i = j + 1;
                continue;
            }
            // The consonant carries a vowel: its own sign or the inherent short a.
            int length = 1;
            if (j < n && vowelSign(line[j].unicode()) != 0) {
                length = vowelSign(line[j].unicode());
                ++j;
            }
            if (!nuclei.isEmpty()) // consonants before the first vowel weigh nothing
                consonantsAfter.append(consonantCount + 1);
            consonantCount = 0;
            Nucleus nucleus { pendingOnset, j, length == 2, false };
            pendingOnset = -1;
            j = marksAfterVowel(line, j, &nucleus.coda);
            nucleus.end = j;
            nuclei.append(nucleus);
            i = j;
            continue;
        }
        if (const int length = independentVowel(c); length != 0) {
            if (!nuclei.isEmpty())
                consonantsAfter.append(consonantCount);
            consonantCount = 0;
            Nucleus nucleus { pendingOnset >= 0 ? pendingOnset : i, i + 1, length == 2, false };
            pendingOnset = -1;
            nucleus.end = marksAfterVowel(line, i + 1, &nucleus.coda);
            const int j = nucleus.end;
            nuclei.append(nucleus);
            i = j;
            continue;
        }
        ++i; // spaces, punctuation, avagraha, stray marks: no weight
    }
    if (!nuclei.isEmpty())
        consonantsAfter.append(consonantCount > 0 ? 2 : 0); // a closing consonant at the line end
    for (int k = 0; k < nuclei.size(); ++k) {
        Syllable s;
        s.start = k == 0 ? 0 : nuclei[k].onset;
        const int next = k + 1 < nuclei.size() ? nuclei[k + 1].onset : n;
        s.length = next - s.start;
        s.heavy = nuclei[k].longVowel || nuclei[k].coda || consonantsAfter[k] >= 2;
        out.syllables.append(s);
    }
    return out;
}

QList<ScannedLine> Scansion::scan(const QString& verse)
{
    QList<ScannedLine> out;
    for (const QString& line : lines(verse)) {
        ScannedLine scanned = scanLine(line);
        if (!scanned.syllables.isEmpty())
            out.append(scanned);
    }
    return out;
}
