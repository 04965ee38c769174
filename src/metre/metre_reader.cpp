/*
 * Serves the views with a verse's metre and scansion. Both calls join the given lines, make them
 * Devanagari and run the metre identifier on them. `summary` returns the result's one-line text,
 * and `scansion` turns the scanned lines into lists of syllable maps in the requested script. Each
 * map also flags where a new quarter begins.
 */
#include "metre_reader.h"

#include "metre_identifier.h"
#include "verse_text.h"
#include "script/script_scheme.h"
#include "script/transliteration_engine.h"

#include <QJSEngine>
#include <QVariantMap>

namespace {

bool isLatin(const QString& script)
{
    const ScriptScheme* scheme = ScriptScheme::find(script);
    return scheme && scheme->route == ScriptScheme::Route::Latin;
}

// Joining with newlines keeps each given line a separate line for the scanner.
MetreResult identify(const QStringList& lines)
{
    return MetreIdentifier::identify(VerseText::toDevanagari(lines.join(u'\n')));
}

} // namespace

MetreReader::MetreReader(QObject* parent)
    : QObject(parent)
{
}

MetreReader* MetreReader::instance()
{
    // Built once on first call and never deleted, so `instance()` and the QML singleton are one
    // object.
    static MetreReader* one = new MetreReader();
    return one;
}

MetreReader* MetreReader::create(QQmlEngine*, QJSEngine*)
{
    MetreReader* one = instance();
    // Keeps the QML engine from deleting the shared object that `instance()` goes on returning.
    QJSEngine::setObjectOwnership(one, QJSEngine::CppOwnership);
    return one;
}

QString MetreReader::summary(const QStringList& lines, const QString& script) const
{
    Q_UNUSED(script); // metres are named by their IAST names in every script: one line, one script
    const MetreResult result = identify(lines);
    // Empty when no line yields any syllable, so the views get "" rather than a "fits no known
    // metre" line.
    if (result.lines.isEmpty())
        return {};
    return result.summary();
}

QVariantList MetreReader::scansion(const QStringList& lines, const QString& script) const
{
    const MetreResult result = identify(lines);
    TransliterationEngine& engine = TransliterationEngine::instance();
    QVariantList out;
    for (int l = 0; l < result.lines.size(); ++l) {
        const ScannedLine& line = result.lines[l];
        QVariantList syllables;
        for (int s = 0; s < line.syllables.size(); ++s) {
            bool quarterStart = false;
            for (const Quarter& q : result.quarters)
                quarterStart = quarterStart || (q.line == l && q.first == s && s > 0);
            syllables.append(QVariantMap { { QStringLiteral("text"), engine.convert(line.syllableText(s), script) },
                { QStringLiteral("heavy"), line.syllables[s].heavy },
                { QStringLiteral("quarterStart"), quarterStart } });
        }
        out.append(QVariantMap { { QStringLiteral("syllables"), syllables } });
    }
    return out;
}
