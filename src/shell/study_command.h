#pragma once

#include <QStringList>

class QIODevice;

// `quilloras --export-notes FILE` writes the reader's notes and bookmarks to FILE: JSON, or Markdown
// when FILE ends in ".md" (each note under its reference with the verse's lines quoted);
// `quilloras --import-notes FILE` merges a JSON export into them, skipping what is already there.
// `--study-database FILE` names another database than the one in the user's data folder. Exit status 0
// done, 2 a wrong command line or a file that cannot be read or written. Needs no window system.
class StudyCommand {
public:
    enum Status { Done = 0, Refused = 2 };

    static int run(const QStringList& args, QIODevice& output, QIODevice& errors);
    static int run(const QStringList& args);
};
