#pragma once

#include <QString>

// Reads a word typed in one of the Latin transliteration schemes of Sanskrit into SLP1 (one ASCII
// character per sound), or tells that the word is not written in that scheme.
class SchemeReader {
public:
    enum Scheme { Iast, HarvardKyoto, Slp1, Itrans, Velthuis };
    static constexpr Scheme schemes[] = { Iast, HarvardKyoto, Slp1, Itrans, Velthuis };

    // SLP1 of `word` read in `scheme`; "" when some letter of it has no meaning there. IAST covers
    // ISO 15919 as well (ē ō r̥ l̥ ṁ) and is read without regard to case; so is Velthuis.
    static QString toSlp1(const QString& word, Scheme scheme);
};
