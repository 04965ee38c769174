#pragma once

#include <QList>
#include <QString>

// One of the scripts the reader can show Sanskrit in. Devanagari is the script the content is
// stored in; every other scheme is reached from it by a table: the Latin schemes by a table of the
// reader's own (a data file), the Indic scripts by the Unicode names of their letters.
struct ScriptScheme {
    enum class Route {
        AsStored, // Devanagari: the text as it is
        Latin, // a table in the resources (":/script/rules/<source>.txt")
        Indic, // an Indic script, named by its key
    };

    QString key; // what the command line and the preference store use, e.g. "iast"
    QString label; // what the chooser shows, e.g. "IAST"
    Route route = Route::AsStored;
    QString source; // the table's base name or the script's name

    // Every scheme, Devanagari first, then the Latin schemes, then the Indic scripts by name.
    static const QList<ScriptScheme>& all();
    // The scheme with this key (compared without case); nullptr when there is none.
    static const ScriptScheme* find(const QString& key);
    static QString defaultKey() { return QStringLiteral("devanagari"); }
    // "devanagari, iast, iso15919, ...": the keys for error and help texts.
    static QString keyList();
};
