#pragma once

#include "script_scheme.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Transliterator;
U_NAMESPACE_END

// Converts Devanagari text into another scheme with ICU. Only runs of Devanagari are converted;
// text in any other script passes unchanged; the output is NFC. Each scheme's transliterator is
// built at its first use and kept for the process. Not thread-safe: the user-interface thread only.
class TransliterationEngine {
public:
    static TransliterationEngine& instance();
    ~TransliterationEngine();

    // The text in the scheme with this key; the text unchanged for Devanagari, an unknown key or a
    // scheme whose rules could not be built (that failure is written to the console once).
    QString convert(const QString& text, const QString& schemeKey);
    QString convert(const QString& text, const ScriptScheme& scheme);

    // Builds the scheme's transliterator now; the failure's text when it cannot be built, else "".
    QString prepare(const ScriptScheme& scheme);

private:
    TransliterationEngine() = default;
    icu::Transliterator* _transliterator(const ScriptScheme& scheme);
    static QString _rulesOf(const ScriptScheme& scheme);

    QHash<QString, std::shared_ptr<icu::Transliterator>> _built; // by key; null when building failed
    QHash<QString, QString> _failures;
};
