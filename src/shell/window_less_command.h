#pragma once

#include <QString>
#include <QStringList>
#include <span>

// A command that answers on the terminal and needs no window (`--lookup`, `--transliterate`, ...).
// Each is one row of the table below: its option, the name of the option's value (empty for a flag),
// whether text arguments may follow it, its line of help, and what runs it. The command line is
// read before any platform is loaded, with this table's options among the known ones; the first
// command set on the command line runs, inside a QCoreApplication, and its status is the exit status.
struct WindowLessCommand {
    const char* option; // "lookup" for --lookup
    const char* valueName; // "word"; "" for an option without a value
    bool takesTextArguments; // whether positional arguments belong to it
    QString (*description)(); // its line of help
    int (*run)(const QStringList& args, const QString& applicationDir);

    QString name() const { return QString::fromLatin1(option); }

    // Every command, in the order the help lists them.
    static std::span<const WindowLessCommand> all();
    // The command whose option is `option` (without dashes); null when none is.
    static const WindowLessCommand* find(const QString& option);
};
