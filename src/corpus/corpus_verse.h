#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "search/search_index_writer.h"

// One verse as a reader of a corpus format hands it to the site writer.
struct CorpusVerse {
    QString book;
    QStringList levels; // the named levels above the chapter, outermost first (at most two are kept)
    QString chapter;
    QString slokano;
    QStringList lines; // in Devanagari
    // The verse's analysis objects, written as JSON objects joined by ",", without "chaptno" and
    // "slokano": the writer puts them in at `objectStarts` (just after each object's "{"). Empty when
    // the verse has no analysis.
    QByteArray analysis;
    QList<qsizetype> objectStarts;
    int words = 0; // analysis objects in `analysis`
    // What the search index reads of each analysis object, in the same order.
    QList<SearchIndexWriter::Word> indexWords;
    // Further members of the verse object, each starting with "," (notes, readings, the source's ids).
    QByteArray extra;
};
