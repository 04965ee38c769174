#pragma once

#include <QStringList>

class QIODevice;

// `quilloras --scan [TEXT...]`: scans the verse given (its words joined by spaces; "#" or a danda
// ends a line) or each verse of the input (one verse a paragraph, lines of a verse on lines of their
// own) and prints, for each, every line with its syllables and their weights (⏑ light, – heavy,
// quarters parted by "|") and then "metre: " with the metre's name and form. Exit status 0 when every
// verse is identified, 1 when one is not, 2 when the command line is wrong. Needs no window system.
class ScanCommand {
public:
    enum Status { Identified = 0, NotIdentified = 1, Refused = 2 };

    static int run(const QStringList& args, QIODevice& input, QIODevice& output, QIODevice& errors);
    static int run(const QStringList& args);
};
