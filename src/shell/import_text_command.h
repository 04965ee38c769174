#pragma once

#include <QString>
#include <QStringList>

// `quilloras --import-text FILE|FOLDER... --output SITE [--title NAME] [--text-scheme SCHEME]`:
// imports corpus files into a library folder without a window (CorpusImporter), printing each
// skipped piece as "file:line: reason" on standard error and the counts on standard output.
// Exit status 0 when the library was written, 1 when nothing could be imported, 2 for wrong arguments.
class ImportTextCommand {
public:
    struct Arguments {
        QStringList inputs;
        QString output;
        QString title;
        QString scheme = QStringLiteral("auto");
        QString error; // not empty: the arguments are wrong
    };
    static Arguments parse(const QStringList& args);
    static int run(const QStringList& args);
    static const QString usage;
};
