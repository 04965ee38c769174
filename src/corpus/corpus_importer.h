#pragma once

#include "import_report.h"

#include <QString>
#include <QStringList>
#include <functional>

// Turns corpus files (CoNLL-U, TEI, plain text with verse numbers; recognised from their content)
// into a library folder the reader opens as its site: books/data/books/ with books.json and the
// verse and analysis documents (CorpusSearchIndex adds the search index beside books.json).
//
// The library is built in a temporary folder beside the output and renamed into place only when
// complete: a failure or a cancel leaves the output as it was. An output that exists is replaced.
class CorpusImporter {
public:
    struct Options {
        QStringList inputs; // files and folders (read recursively, in name order)
        QString output; // the library folder to write
        QString title; // when not empty: the one book everything goes into
        QString scheme = QStringLiteral("auto"); // the scheme of Latin text (CorpusScript)
        bool searchIndex = true; // whether the library's search index is built (CorpusSearchIndex)
    };
    // Called from the importing thread: the share of the input read (0..1) and the file being read.
    using Progress = std::function<void(double, const QString&)>;

    enum class Format { Unknown, Conllu, Tei, PlainText };
    static Format recognise(const QString& file);

    // Imports. Returns the report (nothing written when cancelled: `cancelledOut` is then set).
    // Throws std::runtime_error when nothing can be imported or the library cannot be written.
    static ImportReport run(const Options& options, const Progress& progress = {},
        const std::function<bool()>& cancelled = {}, bool* cancelledOut = nullptr);

    // The folder below a library that holds books.json.
    static QString booksFolderOf(const QString& library);
    // The input files of the given files and folders, in the order they are read.
    static QStringList inputFiles(const QStringList& inputs);
};
