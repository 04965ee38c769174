#pragma once

#include <QString>

class LexiconSink;

// Reads a StarDict dictionary: the ".ifo" named, and beside it ".idx" or ".idx.gz", ".dict" or
// ".dict.dz" and the optional ".syn" (its words become forms of their entries). Offsets of 32 or
// 64 bits (idxoffsetbits); fields by "sametypesequence" or by each entry's own type letters. The
// text fields are kept (m, l, t, y, k, w as plain text; h, g, x as markup); pictures, sounds and
// resource lists are left out. The index is read as a stream, the text by random access.
// A file that cannot be used at all throws ContentError; a bad entry is reported to the sink.
class StarDictReader {
public:
    static void read(const QString& ifoPath, LexiconSink& sink);
    // The companion files of an ".ifo" that exist: index, text, synonyms (any may be empty).
    struct Companions {
        QString index;
        QString text;
        QString synonyms;
    };
    static Companions companions(const QString& ifoPath);
};
