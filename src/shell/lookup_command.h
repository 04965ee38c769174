#pragma once

#include "content/content_settings.h"
#include "content/dictionary_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

// `quilloras --lookup WORD`: looks WORD up in the configured dictionary without opening a window
// and prints, for each entry, its dictionary's name and then its meaning as the dictionary views
// show it. Exit status 0 when entries were found, 1 when none ("No dictionary entries found.",
// then "Did you mean: ..." with the nearest headwords when there are any),
// 2 when the dictionary cannot be read or the settings are wrong. Notices of dictionary files that
// were skipped go to standard error. A terminal is given the text without control characters.
class LookupCommand {
public:
    enum Status { Found = 0, NoneFound = 1, Unreadable = 2 };

    struct Outcome {
        Status status;
        QString output; // for standard output
        QString errors; // for standard error
    };

    // Needs a QCoreApplication (the dictionary service is asked through the event loop).
    static Outcome lookUp(const ContentSettings& settings, const QString& word);

    // The whole command: reads the settings from args and the environment (the bundled dictionary by
    // default), looks the word up and prints the outcome. Returns the exit status.
    static int run(const QStringList& args, const QString& applicationDir);

    // `text` without control characters (C0 but line feed and tab, DEL, C1): what a terminal is
    // given, so that no escape sequence in a dictionary reaches it.
    static QString withoutControls(const QString& text);

    // The printed form of a list of entries.
    static QString format(const QList<DictionaryEntry>& entries);
};
