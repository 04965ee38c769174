#pragma once

#include "script_scheme.h"

#include <QString>
#include <memory>

class LatinScheme;
class IndicScript;

// Converts Devanagari text into another scheme, and text in any scheme back into Devanagari, with
// tables (src/script/rules/ for the Latin schemes, the Unicode names for the Indic scripts). Only
// Devanagari is converted; text in any other script passes unchanged. Time grows in proportion to
// the text. Each scheme is built at its first use and kept for the process; every function may be
// called from any thread at the same time.
//
// Vedic accents are kept: the Indic scripts keep the marks themselves (they serve all of them); the
// Latin schemes write each as the Latin combining mark drawn like it (॑ as U+030D, ॒ as U+0331,
// ᳚ as U+030E, ॓ and ॔ as grave and acute) and read those back.
class TransliterationEngine {
public:
    static TransliterationEngine& instance();
    ~TransliterationEngine();

    // The text in the scheme with this key; the text unchanged for Devanagari, an unknown key or a
    // scheme whose table could not be read (that failure is written to the console once).
    QString convert(const QString& text, const QString& schemeKey) const;
    QString convert(const QString& text, const ScriptScheme& scheme) const;

    // Builds the scheme now; the failure's text when it cannot be built, else "".
    QString prepare(const ScriptScheme& scheme) const;

    // The text read back into Devanagari. Letters of the Indic scripts always; Latin letters as
    // spelled in the scheme fromSchemeKey ("iast", "iso15919", "hk", "slp1", "itrans", "velthuis"),
    // or, for "auto", in the scheme detectScheme() finds (Harvard-Kyoto when the letters fit more
    // than one: plain ASCII reads the same in all of them). Devanagari passes unchanged; so do
    // Latin letters for "devanagari" or an Indic script's key.
    static QString toDevanagari(const QString& text, const QString& fromSchemeKey);
    // The Latin scheme the text is spelled in: "iast", "hk", "slp1", "itrans", "velthuis",
    // "iso15919", or "" when that is ambiguous or the text has no such letters.
    static QString detectScheme(const QString& latinText);

private:
    struct Built;
    TransliterationEngine();
    const Built& _built(const ScriptScheme& scheme) const;

    std::unique_ptr<Built[]> _schemes; // by the scheme's place in ScriptScheme::all()
};
