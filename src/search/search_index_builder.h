#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Builds the search index of a library: one SQLite file that the reader searches (LibraryIndex).
//
// The library is a site's books folder: books.json, and in the folder of every book, part and
// chapter group a slokas.json and an analysis.json; a chapter's own analysis.json, in the folder of
// the chapter below its group's, answers for that chapter's verses when it is there. A verse
// without an analysis is indexed by the words of its lines. Every verse is one row of the full-text table,
// its rowid the verse's id; its columns hold, as space-separated keys (see SearchKeys):
//   text, text_loose     the words of its lines, in order (phrases are looked up here)
//   words, words_loose   the analysed words and their sandhi forms
//   stem, stem_loose     the stems of the analysed words
//   meaning              the English meanings' words
// Beside it: the verses (place, lines, their analysed words' range), the words, the distinct keys
// with the number of verses holding each (for completing a prefix) and the stems of each form.
//
// The part and section of a verse are stored as the navigation stores them: a book whose only part
// is unnamed and holds one unnamed chapter group has the text "null" for both.
//
// Only files inside the books folder are read (links are followed to their real place and must
// stay inside), only regular files, each at most maxDocumentBytes. A document that cannot be read
// or is not a JSON array is skipped with a warning naming it; books.json itself must be readable.
// The file is written beside the output under a temporary name and renamed into place when
// complete; the same library gives a byte-identical file.
class SearchIndexBuilder {
public:
    // Indexes every book under booksFolder (the ".../books/data/books" folder of a site) into
    // outputFile. progress(done, total) is called as chapter groups are done and returns false to
    // cancel. Throws std::runtime_error with a plain "file: reason" message on failure (the output is
    // then left as it was). Warnings about skipped documents go to `warnings` when given.
    static void build(const QString& booksFolder, const QString& outputFile,
        const std::function<bool(qint64 done, qint64 total)>& progress = {}, QStringList* warnings = nullptr);

    // The statements that make an empty index (the shape the reader checks a file against).
    static QStringList schema();

    static constexpr int schemaVersion = 2;
    static constexpr qint64 maxDocumentBytes = qint64(512) * 1024 * 1024;

    // Groups of keys in the "terms" table.
    enum TermGroup { SurfaceTerms = 0, LooseSurfaceTerms = 1, MeaningTerms = 2 };
};
