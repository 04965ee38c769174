#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Writes the search index of a library (the SQLite file LibraryIndex reads) one verse at a time, in
// the order the verses are to be listed: the verse's id is its place in that order. Whoever walks
// the library (SearchIndexBuilder over a site's documents, the corpus importer as it writes them)
// hands each verse over once; the distinct keys and the stems of forms are gathered as it goes and
// written by finish(). Memory grows with the number of distinct words, never with the verses.
//
// The verses are indexed on a thread of the writer's own, behind a bounded queue, while the caller
// goes on to the next ones; a failure there is thrown by the next call.
// The file is written under a temporary name beside the output and renamed into place by finish();
// a writer destroyed before that leaves the output as it was. Failures throw std::runtime_error
// with a plain "file: reason" message.
class SearchIndexWriter {
public:
    // The members of an analysis object the index reads, as they stand in the document.
    struct Word {
        QString word; // "word"
        QString sandhied; // "sandhied_word"
        QString morphInContext; // "morph_in_context": the stem is the part before "{"
        QString meaning; // "english_meaning"
    };

    explicit SearchIndexWriter(const QString& outputFile);
    ~SearchIndexWriter();
    SearchIndexWriter(const SearchIndexWriter&) = delete;
    SearchIndexWriter& operator=(const SearchIndexWriter&) = delete;

    // One verse: its place as the navigation stores it, its lines, its analysed words (none: the
    // verse is searchable by the words of its lines).
    void addVerse(const QString& book, const QString& part, const QString& section, const QString& chapter,
        const QString& slokano, const QStringList& lines, const QList<Word>& words);
    // The verses of `book` written so far take the place the navigation gives a book with one
    // unnamed part holding one unnamed chapter group: part and section "null".
    void markFlat(const QString& book);
    // Writes the keys and forms, and moves the file into place.
    void finish();

private:
    class Private;
    std::unique_ptr<Private> _d;
};
