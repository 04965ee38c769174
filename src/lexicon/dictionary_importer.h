#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Imports dictionaries from their files (any format DictionaryFormat recognises) into one SQLite
// dictionary file the reader looks words up in. The files are read as streams and the result is
// written beside the output under a temporary name, renamed onto the output only when complete: an
// import that fails, is cancelled or is killed leaves the output as it was (a temporary file left by
// a killed import is removed by the next import into the same folder).
//
// A bad entry (empty meaning, broken offset, invalid UTF-8, ...) is skipped and counted; the report
// names the first few with their files and positions. In strict mode the first bad entry refuses
// the whole import instead.
//
// Headwords are keyed by HeadwordKey (in Devanagari, from the scheme given or recognised); the
// original spelling is kept as the entry's word.
class DictionaryImporter {
public:
    struct Options {
        QStringList files;
        QString output;
        QString name; // the dictionary's name; empty: the name the file gives, else its file name
        QString scheme; // the headwords' scheme; empty or "auto": recognised per headword
        bool strict = false;
    };
    struct Report {
        qint64 imported = 0;
        qint64 skipped = 0;
        qint64 forms = 0;
        QStringList firstProblems; // "file: where: reason", at most maxProblems
        QStringList names; // the dictionaries' names, in order
        QString summary() const; // "N entries imported, M skipped" and the first reasons
    };
    static constexpr int maxProblems = 5;

    // Runs the import; throws ContentError with the reason when nothing could be written (a file
    // missing or in no known format, a strict refusal, cancelled, the output cannot be written).
    // `progress` gets 0..1; `cancel` is polled.
    static Report run(const Options& options, const std::function<void(double)>& progress = {},
        const std::atomic<bool>* cancel = nullptr);

    // The table layout of the files this importer writes (also the reader's own bundled dictionary).
    static constexpr int schemaVersion = 2;
    // Removes temporary files that imports into `folder` left when they were killed.
    static void removeLeftovers(const QString& folder);
};
