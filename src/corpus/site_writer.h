#pragma once

#include "corpus_verse.h"
#include "import_report.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class SearchIndexWriter;

// Writes verses into a library folder laid out as the reader reads a site: books.json in the folder
// given, a folder per book, part and chapter group holding slokas.json (the verses of its chapters),
// and a folder per chapter below it holding the chapter's own analysis.json.
//
// Verses are written as they come, one chapter at a time, so memory stays bounded by the largest
// chapter: each document is opened as a JSON array at its first chapter and closed by finish().
// Level names become folder names as they stand: "/" and "\" become "-", and a name that is empty
// or "." / ".." is replaced ("1", "_"), in the book list and the folders alike.
// I/O failures throw std::runtime_error with the file's name and the system's reason.
//
// Given a search index, the writer hands it each verse as it writes the verse, as long as the verses
// come in the order the library lists them (every new chapter after all that came before it in the
// book tree, and no verse number twice in a chapter); `indexedInOrder()` tells afterwards whether
// they did, and so whether the index is the library's or has to be built from the documents.
class SiteWriter {
public:
    explicit SiteWriter(QString booksFolder, SearchIndexWriter* index = nullptr);

    // A verse of the chapter being written, or of the next one (the previous is then written out).
    void add(CorpusVerse verse, ImportReport& report);
    // Writes what is buffered, closes every document and writes books.json. Returns the number of
    // books written.
    void finish(ImportReport& report);

    static QString levelName(const QString& text, const QString& empty = QStringLiteral("1"));

    bool indexedInOrder() const { return _index != nullptr && _inOrder; }

private:
    struct Group {
        QString name;
        QStringList chapters;
    };
    struct Part {
        QString name;
        std::vector<Group> groups;
    };
    struct Book {
        QString name;
        std::vector<Part> parts;
    };

    void _flush(ImportReport& report);
    QString _groupFolder(const CorpusVerse& verse) const;
    void _register(const CorpusVerse& verse, ImportReport& report);
    void _append(const QString& file, const QByteArray& objects);
    void _writeFile(const QString& file, const QByteArray& data);

    QString _booksFolder;
    std::vector<Book> _books;
    QHash<QString, qsizetype> _bookIndex;
    QHash<QString, bool> _chapterSeen; // by book, levels and chapter
    QList<CorpusVerse> _current; // the verses of the chapter being gathered
    QString _currentKey;
    QStringList _opened; // documents whose array is open, in the order they were begun
    QHash<QString, bool> _isOpen;
    SearchIndexWriter* _index = nullptr;
    bool _inOrder = true;
};
