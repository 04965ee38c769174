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
};
