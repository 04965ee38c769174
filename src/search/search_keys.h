#pragma once

#include <QString>
#include <QStringList>

// The keys by which the library index stores words and the query reader looks them up.
//
// A text is cut into words at every character that is neither a letter, a digit nor a combining
// mark (the full-text index cuts its columns the same way). Each word has two keys:
// - the exact key: the word in Devanagari as written (NFC, without ZWNJ/ZWJ and Vedic accents),
//   any other Indic script first written in Devanagari, Latin text in lower case;
// - the loose key: a plain ASCII skeleton that forgets what readers commonly leave out or spell
//   several ways: vowel length, aspiration, voicing, the three sibilants, the nasals, visarga and
//   avagraha, doubled letters; "ṛ" and "ri" are one. Devanagari "कृष्ण", IAST "kṛṣṇa", HK "kRSNa"
//   and the plain English spelling "krishna" share the skeleton "krisna".
// Internally a Sanskrit word is carried as SLP1 (one ASCII character per sound).
class SearchKeys {
public:
    // NFC, without ZWNJ/ZWJ, trimmed.
    static QString normalised(const QString& text);
    // The words of a text (see above), as written.
    static QStringList words(const QString& text);

    static QString exactKey(const QString& word);
    static QString looseKey(const QString& word);

    // An English word as the meaning column keeps it: lower case, without diacritics.
    static QString meaningKey(const QString& word);

    // A word of an Indic script (Bengali ... Malayalam) written in Devanagari; other text as it is.
    static QString toDevanagari(const QString& word);
    // A Devanagari word in SLP1 (accents and unknown characters left out).
    static QString slp1FromDevanagari(const QString& word);
    // An SLP1 word in Devanagari.
    static QString devanagariFromSlp1(const QString& slp1);
    // The skeleton of an SLP1 word.
    static QString skeletonOfSlp1(const QString& slp1);
    // The skeleton of Latin letters read as plain English spelling ("sh", "ee", "oo", "aa", no marks).
    static QString skeletonOfPlainLatin(const QString& word);

    static bool hasIndicLetter(const QString& word);
    static bool isLatin(const QString& word);
    static bool isWordCharacter(QChar c);
};
