#pragma once

#include <QString>
#include <QStringList>

// How headwords are keyed and compared. Every key is Devanagari in NFC without ZWJ/ZWNJ, trimmed:
// a headword written in a Latin scheme (IAST, ISO 15919, Harvard-Kyoto, SLP1, ITRANS, Velthuis, or
// loosely) is read in that scheme (or the one recognised) into Devanagari, and one in another Indic
// script too (by the reader's transliteration engine); text in Devanagari or a script that is not
// Indic stays as it is. Two looser forms serve the tolerant lookup:
// - fold: what spellings of one word vary in: nukta, chandrabindu (as anusvara), a nasal of a
//   consonant's class before that consonant (as anusvara: अङ्क = अंक), final म् (as anusvara), a
//   final visarga and the final स्, श्, ष्, र् it becomes in sandhi (dropped), ZWJ/ZWNJ;
// - skeleton: the fold without what plain ASCII cannot write: vowel length, retroflex against
//   dental, the three sibilants, the nasals, visarga, vocalic r as "ri".
// Thread-safe.
class HeadwordKey {
public:
    // The key of a headword or looked-up word; scheme "" or "auto" recognises it.
    static QString key(const QString& text, const QString& scheme = QString());
    static QString fold(const QString& key);
    static QString skeleton(const QString& key);
    // The keys a typed word may stand for, most likely first: as keyed with the recognised scheme,
    // then read in each Latin scheme in turn (no duplicates; only the first for non-Latin text).
    static QStringList candidateKeys(const QString& text);
    // Whether the text is written in Latin letters (and no Devanagari).
    static bool isLatin(const QString& text);
    // Latin text in the given scheme ("auto" recognises it) as Devanagari NFC. The one place the
    // reader's transliteration engine is asked.
    static QString toDevanagari(const QString& text, const QString& scheme);
    // The Latin schemes a headword may be keyed in (what --headword-scheme accepts besides "auto").
    static const QStringList& schemes();
};
