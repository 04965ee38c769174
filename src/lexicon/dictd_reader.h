#pragma once

#include <QString>

class LexiconSink;

// Reads a dictd dictionary: the ".index" named (lines "headword TAB offset TAB length", the numbers
// in dictd's base64 digits) and beside it ".dict" or ".dict.dz". The "00-database-*" entries (and
// the older "00database*") are the dictionary's name ("short") and description ("info"), not words.
// The index is read line by line, the text by random access.
class DictdReader {
public:
    static void read(const QString& indexPath, LexiconSink& sink);
    // The text file beside an index ("" when there is none).
    static QString textOf(const QString& indexPath);
    // A number in dictd's base64 digits; false for an empty or invalid one.
    static bool decodeNumber(QByteArrayView digits, quint64& value);
    // The headword as the entry's text spells it. dictfmt writes the headword as the text's first
    // line, but unless told to keep every character it keys the index by a reduced form: lower case,
    // only letters, digits and spaces (so "अग्नि" is indexed as "अगन", its vowel signs and virama
    // dropped). When the first line begins with a spelling that reduces to the index's headword,
    // that spelling is the headword; otherwise the index's.
    static QString spelledHeadword(const QString& indexHeadword, const QString& text);
};
