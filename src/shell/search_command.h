#pragma once

#include <QString>
#include <QStringList>

class LibraryIndex;

// `quilloras --search QUERY`: searches the library's index and the index of the user's own library
// without opening a window, by the words typed and then as lemmas (the verses that hold forms of
// them), and prints each verse found on a line of its own: its reference as "Copy
// reference" gives it, a TAB, and the verse's matched words separated by spaces; a verse of the
// user's library has a TAB and "your library" after them. The site's verses come first. Exit
// status 0 when verses were found, 1 when none, 2 when neither library has an index, an index
// cannot be read or the query holds no word (with a plain message on standard error).
class SearchCommand {
public:
    enum Status { Found = 0, NoneFound = 1, Failed = 2 };

    struct Outcome {
        Status status;
        QString output; // for standard output
        QString errors; // for standard error
    };

    // Either index may be null (not both).
    static Outcome search(LibraryIndex* index, LibraryIndex* userIndex, const QString& query);

    // The whole command: the settings from args and the environment (the bundled library and its
    // index by default), the index located as the reader locates it. Returns the exit status.
    static int run(const QStringList& args, const QString& applicationDir);

    static constexpr int resultLimit = 10000;
};
