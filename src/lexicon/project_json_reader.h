#pragma once

#include <QString>

class LexiconSink;

// Reads the reader's own JSON dictionary form: an array of objects {"word", "dict", "meaning"} (the
// dictionary service's keys "Word", "DICT" and "Meaning" are accepted too), each naming its own
// dictionary. The array is read element by element as a stream, so a file of any size takes memory
// for one element at a time and time in proportion to its size.
class ProjectJsonReader {
public:
    static void read(const QString& path, LexiconSink& sink);
};
