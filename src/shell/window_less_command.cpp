/*
 * Defines the table of window-less commands and the two ways into it: all() for the help, which
 * lists the rows in table order, and find() for choosing the command to run. Each row's
 * description and run fields are captureless lambdas, which convert to the plain function pointers
 * the struct holds. run receives the whole command line, so each command reads its own options
 * from it.
 */
#include "window_less_command.h"

#include "lexicon/import_command.h"
#include "shell/import_text_command.h"
#include "script/script_scheme.h"
#include "shell/lookup_command.h"
#include "shell/scan_command.h"
#include "shell/search_command.h"
#include "shell/study_command.h"
#include "shell/transliterate_command.h"

namespace {

// One row per command; a new command is one more row.
const WindowLessCommand commands[] = {
    { "lookup", "word", false,
        [] {
            // Only lookup and search use the application folder; the other rows ignore it.
            return QStringLiteral("Print the dictionary entries of this word and quit, without a window "
                                  "(exit status 0 found, 1 none found, 2 the dictionary cannot be read).");
        },
        [](const QStringList& args, const QString& applicationDir) { return LookupCommand::run(args, applicationDir); } },
    { "search", "query", false,
        [] {
            return QStringLiteral("Print the verses of the library and of your own library that this query finds, "
                                  "by its words and then as lemmas (reference, TAB, matched words; then TAB \"your library\" for your own books) and "
                                  "quit, without a window (exit status 0 found, 1 none found, 2 no index or a bad "
                                  "query).");
        },
        [](const QStringList& args, const QString& applicationDir) { return SearchCommand::run(args, applicationDir); } },
    { "transliterate", "scheme", true,
        [] {
            // The scheme list is built each time the help line is asked for, from
            // ScriptScheme::keyList().
            return QStringLiteral("Print the text given after the scheme (or else each line of standard input) in "
                                  "that scheme and quit, without a window. Schemes: %1.")
                .arg(ScriptScheme::keyList());
        },
        [](const QStringList& args, const QString&) { return TransliterateCommand::run(args); } },
    { "scan", "", true,
        [] {
            return QStringLiteral("Scan the verse given after it (or else each verse of standard input, one a "
                                  "paragraph) for its metre and quit, without a window (exit status 0 every verse "
                                  "identified, 1 one is not).");
        },
        [](const QStringList& args, const QString&) { return ScanCommand::run(args); } },
    { "import-dictionary", "", true,
        [] {
            return QStringLiteral("Import the dictionary files given after it (StarDict, dictd, Babylon source, JSON "
                                  "or TSV) into the user's dictionaries, or into --output, and quit, without a window.");
        },
        [](const QStringList& args, const QString&) { return ImportCommand::run(args); } },
    { "import-text", "", true,
        [] {
            return QStringLiteral("Import the corpus files or folders given after it (CoNLL-U, TEI, plain text with "
                                  "verse numbers) into a library at --output, and quit, without a window.");
        },
        [](const QStringList& args, const QString&) { return ImportTextCommand::run(args); } },
    { "export-notes", "file", false,
        [] {
            // Export and import share StudyCommand::run, which tells them apart by the options it
            // finds in args itself.
            return QStringLiteral("Write the notes and bookmarks to this file (JSON, or Markdown for a name ending "
                                  "in .md) and quit, without a window.");
        },
        [](const QStringList& args, const QString&) { return StudyCommand::run(args); } },
    { "import-notes", "file", false,
        [] {
            // This row runs the same function as export-notes; if both options are given,
            // StudyCommand refuses with its usage line.
            return QStringLiteral("Merge the notes and bookmarks of this JSON export into the reader's, skipping "
                                  "what is there already, and quit, without a window.");
        },
        [](const QStringList& args, const QString&) { return StudyCommand::run(args); } },
};

} // namespace

// A span over the whole static array, valid for the life of the process.
std::span<const WindowLessCommand> WindowLessCommand::all() { return commands; }

// A linear scan that compares option exactly, case included, with each row's name; the first
// matching row wins, and an option with dashes matches none.
const WindowLessCommand* WindowLessCommand::find(const QString& option)
{
    for (const WindowLessCommand& command : commands) {
        if (command.name() == option)
            return &command;
    }
    return nullptr;
}
