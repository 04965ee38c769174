#pragma once

#include <QString>

class LexiconSink;

// Reads the reader's own tab-separated forms: lines "headword<TAB>meaning" (a dictionary), or, in a
// file named "forms.tsv" or "*.forms.tsv", lines "inflected form<TAB>headword". Lines starting with
// "#" are comments; blank lines are skipped. In a meaning, the two characters "\n" stand for a line
// break.
class ProjectTsvReader {
public:
    static void read(const QString& path, LexiconSink& sink);
    static bool isFormsFile(const QString& path);
};
