#pragma once

#include <QString>
#include <QStringList>

// The one place the importer turns the Latin-script text of a corpus into Devanagari, the script the
// library is stored in. Thread-safe (no shared state besides constant tables).
class CorpusScript {
public:
    // The schemes read: "devanagari" (kept as it stands), "iast", "iso15919", "hk", "slp1".
    static const QStringList& schemes();
    static bool isKnown(const QString& scheme) { return scheme == QLatin1String("auto") || schemes().contains(scheme); }

    // The scheme a sample of text is written in: "devanagari" when Devanagari letters outnumber Latin
    // ones; else "iso15919" when it writes r̥ / ṁ / ē / ō, "iast" when it has IAST's marked letters,
    // "slp1" or "hk" by the capital letters each uses inside words, "iast" for plain lower case.
    static QString detectScheme(const QString& sample);

    // The text in Devanagari, read in `scheme` ("auto": detected from the text itself). Runs of other
    // characters (Devanagari, digits, spaces, marks of other scripts) pass unchanged; "|" and "/"
    // become the danda, "||" and "//" the double danda. Latin digits stay Latin unless `digits`.
    static QString toDevanagari(const QString& text, const QString& scheme, bool digits = false);
};
