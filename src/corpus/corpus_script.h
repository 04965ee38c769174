#pragma once

#include <QString>
#include <QStringList>

// The one place the importer turns the Latin-script text of a corpus into Devanagari, the script the
// library is stored in, through the transliteration engine. Thread-safe.
class CorpusScript {
public:
    // The schemes read: "devanagari" (kept as it stands) and the engine's Latin schemes.
    static const QStringList& schemes();
    static bool isKnown(const QString& scheme) { return scheme == QLatin1String("auto") || schemes().contains(scheme); }

    // The scheme a sample of text is written in: "devanagari" when Devanagari letters outnumber Latin
    // ones, else the engine's finding ("hk" when the letters read alike in every scheme).
    static QString detectScheme(const QString& sample);

    // The text in Devanagari, read in `scheme` ("auto": detected from the text itself). IAST and
    // ISO 15919 are read without regard to capitals; "|" and "/" become the danda, "||" and "//" the
    // double danda. Latin digits become Devanagari ones when `digits`.
    static QString toDevanagari(const QString& text, const QString& scheme, bool digits = false);
};
