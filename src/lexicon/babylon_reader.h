#pragma once

#include <QString>

class LexiconSink;

// Reads a Babylon source (".babylon", ".gls"): header lines "#name=value" at the top ("#bookname",
// "#description", ...), then entries, each a line "headword|alternate|..." , the meaning on the
// following line(s), and a blank line. The alternates become forms of the entry. Read line by line.
class BabylonReader {
public:
    static void read(const QString& path, LexiconSink& sink);
};
