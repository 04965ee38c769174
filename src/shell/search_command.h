#pragma once

#include <QString>
#include <QStringList>

class LibraryIndex;

// `quilloras --search QUERY`: searches the library's index without opening a window and prints
// each verse found on a line of its own: its reference as "Copy reference" gives it, a TAB, and
// the verse's matched words separated by spaces. Exit status 0 when verses were found, 1 when none,
// 2 when the library has no index, the index cannot be read or the query holds no word (with a
// plain message on standard error).
class SearchCommand {
public:
    enum Status { Found = 0, NoneFound = 1, Failed = 2 };

    struct Outcome {
        Status status;
        QString output; // for standard output
        QString errors; // for standard error
    };

    static Outcome search(LibraryIndex& index, const QString& query);

    // The whole command: the settings from args and the environment (the bundled library and its
    // index by default), the index located as the reader locates it. Returns the exit status.
    static int run(const QStringList& args, const QString& applicationDir);

    static constexpr int resultLimit = 10000;
};
