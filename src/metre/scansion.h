#pragma once

#include <QList>
#include <QString>

// One syllable of a verse line: where it stands in the line's text and whether it is heavy.
struct Syllable {
    int start = 0; // first character in the line's text (its onset consonants, if any)
    int length = 0; // up to the next syllable's start (trailing spaces and final consonants included)
    bool heavy = false;
    int moras() const { return heavy ? 2 : 1; }
};

// A verse line split into syllables.
struct ScannedLine {
    QString text; // the line as scanned (Devanagari, without dandas and the verse number)
    QList<Syllable> syllables;

    // "LGGL...": L light, G heavy, one letter a syllable.
    QString weights() const;
    // The syllable's own text.
    QString syllableText(int index) const { return text.mid(syllables[index].start, syllables[index].length); }
};

// Splits Devanagari verse text into lines and syllables by the usual rules: a syllable ends after its
// vowel (with an anusvara or visarga that follows it); the consonants before a vowel go with that
// vowel's syllable; consonants at the end of a line stay with the line's last syllable. A syllable is
// heavy when its vowel is long, when an anusvara or visarga follows the vowel, or when two or more
// consonants follow it before the next vowel (across word boundaries within the line) or a consonant
// closes it at the end of the line. Vedic accents, ZWJ/ZWNJ, the avagraha and punctuation carry no
// weight. Lines are separated by "#", line ends or a danda; a verse number between double dandas
// ("॥ १ ॥") and empty lines are dropped.
class Scansion {
public:
    static QList<ScannedLine> scan(const QString& verse);
    static ScannedLine scanLine(const QString& line);
    // Lines of the verse as the scanner cuts them (without dandas and verse numbers).
    static QStringList lines(const QString& verse);
};
