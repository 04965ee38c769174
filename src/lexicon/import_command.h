#pragma once

#include <QStringList>

// `quilloras --import-dictionary FILE... [--output OUT.sqlite] [--name NAME]
// [--headword-scheme SCHEME] [--strict]`: imports a dictionary (StarDict, dictd, Babylon source, the
// reader's JSON or TSV) without a window. Without --output the dictionary is installed among the
// user's dictionaries (switched on, after the others). Prints "N entries imported, M skipped" and
// the first reasons. Exit status 0 when imported, 1 when refused or failed, 2 for a wrong command line.
class ImportCommand {
public:
    static int run(const QStringList& args);
    static QString usage();
};
