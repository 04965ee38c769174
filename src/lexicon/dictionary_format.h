#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which reader a dictionary's files need, recognised from the files: by their names first
// (".ifo", ".index", ".babylon"/".gls", ".json", ".tsv"), then by their first bytes. The files of
// one StarDict or dictd dictionary given together (or any one of them) make one source.
class DictionaryFormat {
public:
    enum class Kind { StarDict, Dictd, Babylon, Json, Tsv };
    struct Source {
        Kind kind;
        QString path; // the main file: the ".ifo", the ".index", or the file itself
    };

    // The sources the files make, in the order first named. Throws ContentError naming a file that
    // does not exist, is not a regular file, or is in no format the reader knows.
    static QList<Source> recognise(const QStringList& files);
    static QString label(Kind kind);
};
