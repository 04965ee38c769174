#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// `quilloras --transliterate SCHEME [--from SCHEME|auto] [TEXT...]`: prints TEXT (its words joined by
// spaces) in the scheme, or, without TEXT, each line of the input as it arrives, each followed by a
// line end. With --from (and always into Devanagari) the text is first read back into Devanagari.
// Exit status 0; 2 when the scheme is unknown (the error lists the schemes) or the command line is
// wrong. Uses the same engine as the views.
class TransliterateCommand {
public:
    enum Status { Done = 0, Refused = 2 };

    // The whole command over the given streams; args as in QCoreApplication::arguments().
    static int run(const QStringList& args, QIODevice& input, QIODevice& output, QIODevice& errors);
    // The command on the process's standard streams.
    static int run(const QStringList& args);
};
