#pragma once

#include "dictionary_entry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A lookup over offline dictionary files as the content layer sees it. The lexicon makes these (it
// reads, keys and folds the files) and hands its makers to the content layer once at start
// (install()), before any lookup; the content layer knows nothing else of it.
class OfflineLexicon {
public:
    struct Answer {
        QList<DictionaryEntry> entries;
        QStringList notices; // one per file that could not be read ("The dictionary file ... could not be read: ...")
    };

    // What the lexicon offers. kept and over are asked where a lookup starts (the interface thread);
    // key, and the lookups they make, from any thread.
    struct Makers {
        // The lookup over the dictionaries the reader keeps and has switched on, or null while there
        // is no such list (the dictionary setting's own files answer then).
        std::function<std::shared_ptr<OfflineLexicon>()> kept;
        // A lookup over these files, in this order.
        std::function<std::shared_ptr<OfflineLexicon>(const QStringList& files)> over;
        // The key a headword or a looked-up word is stored and compared by.
        std::function<QString(const QString& word)> key;
    };

    virtual ~OfflineLexicon() = default;

    // Thread-safe. A file that cannot be read is left out with a notice; the others answer.
    virtual Answer lookup(const QString& word) = 0;
    virtual qsizetype fileCount() const = 0;

    static void install(Makers makers);
    static bool isInstalled();
    // The installed makers; fails (a ContentError) when none were installed.
    static const Makers& makers();
    static const QString missingMessage;
};
