/*
 * Turns Devanagari into a chosen scheme, and text in any scheme back into Devanagari, keeping one
 * lazily built table per scheme for the life of the process. Each slot of _schemes matches a place
 * in ScriptScheme::all(). _built fills a slot under its once_flag on first use, so concurrent
 * callers build it once and afterwards only read it. convert looks up the slot and hands the text
 * to the Latin table or the Indic script. toDevanagari first maps the letters of each Indic block
 * through that block's script, then reads the remaining Latin spelling with the table of the given
 * or detected scheme.
 */
#include "transliteration_engine.h"

#include "devanagari.h"
#include "indic_script.h"
#include "latin_scheme.h"
#include "scheme_detector.h"
#include "text_forms.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <mutex>

// One scheme's built state: at most one of latin and indic is set, chosen by route. failure holds
// the message when building failed and stays empty for Devanagari.
struct TransliterationEngine::Built {
    std::once_flag once;
    std::unique_ptr<LatinScheme> latin;
    std::unique_ptr<IndicScript> indic;
    QString failure;
};

namespace {

bool hasDevanagari(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return Devanagari::inBlock(c.unicode()); });
}

// The Vedic marks whose Latin forms may compose with a letter before them.
bool hasAccents(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        // The Devanagari accent signs U+0951–U+0954 and U+1CDA, plus any mark of the Latin
        // combining block U+0300–U+036F that the Latin forms are written in.
        return (code >= 0x0951 && code <= 0x0954) || code == 0x1CDA || (code >= 0x0300 && code <= 0x036F);
    });
}

// Linear search by key; -1 when the scheme is not in all().
qsizetype indexOf(const ScriptScheme& scheme)
{
    const QList<ScriptScheme>& all = ScriptScheme::all();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].key == scheme.key)
            return i;
    }
    return -1;
}

} // namespace

TransliterationEngine& TransliterationEngine::instance()
{
    static TransliterationEngine engine;
    return engine;
}

// One Built per scheme in all(), allocated up front so that each slot's once_flag keeps a fixed
// address for the process.
TransliterationEngine::TransliterationEngine()
    : _schemes(new Built[size_t(ScriptScheme::all().size())])
{
}

TransliterationEngine::~TransliterationEngine() = default;

const TransliterationEngine::Built& TransliterationEngine::_built(const ScriptScheme& scheme) const
{
    // A scheme outside all() (index -1) shares slot 0, the first scheme's.
    Built& built = _schemes[size_t(std::max<qsizetype>(indexOf(scheme), 0))];
    // call_once makes concurrent first uses wait for a single build. The lambda is the only place
    // that writes built, so later readers see it complete.
    std::call_once(built.once, [&] {
        if (scheme.route == ScriptScheme::Route::Indic) {
            built.indic = IndicScript::make(scheme.key);
            if (!built.indic)
                built.failure = QStringLiteral("%1 is not a script the reader knows").arg(scheme.label);
        } else if (scheme.route == ScriptScheme::Route::Latin) {
            QFile file(QStringLiteral(":/script/rules/%1.txt").arg(scheme.source));
            if (!file.open(QIODevice::ReadOnly)) {
                built.failure = QStringLiteral("the table for %1 is missing").arg(scheme.label);
            } else {
                QString error;
                built.latin = LatinScheme::fromTable(QString::fromUtf8(file.readAll()), &error);
                if (!built.latin)
                    built.failure = QStringLiteral("the table for %1 is wrong: %2").arg(scheme.label, error);
            }
        }
        // The warning sits inside call_once, so each failure is printed once per process, not once
        // per conversion.
        if (!built.failure.isEmpty())
            qWarning().noquote() << QStringLiteral("⚠️ Text is shown in Devanagari: %1").arg(built.failure);
    });
    return built;
}

// Forces the build and returns its failure, which is empty for Devanagari and for any scheme built
// without error.
QString TransliterationEngine::prepare(const ScriptScheme& scheme) const { return _built(scheme).failure; }

QString TransliterationEngine::convert(const QString& text, const QString& schemeKey) const
{
    const ScriptScheme* scheme = ScriptScheme::find(schemeKey);
    return scheme ? convert(text, *scheme) : text;
}

QString TransliterationEngine::convert(const QString& text, const ScriptScheme& scheme) const
{
    // Devanagari, and text with no Devanagari letter, return before the scheme is built, so a
    // missing table is never reported for them.
    if (scheme.route == ScriptScheme::Route::AsStored || !hasDevanagari(text))
        return text;
    const Built& built = _built(scheme);
    QString out;
    if (built.latin) {
        // Room for a quarter more than the input plus 16: 100 letters reserve 141.
        out.reserve(text.size() + text.size() / 4 + 16);
        built.latin->appendLatin(text, out);
        // Composing lets a letter and the combining mark written after it join, e.g. a plus U+0301
        // into á. The NFC pass runs only when such a mark is present.
        if (hasAccents(text))
            out = TextForms::composed(out);
    } else if (built.indic) {
        out.reserve(text.size() + 16);
        built.indic->appendScript(text, out);
    } else {
        // A scheme whose build failed returns the Devanagari as it is.
        return text;
    }
    return out;
}

QString TransliterationEngine::detectScheme(const QString& latinText) { return SchemeDetector::detect(latinText); }

QString TransliterationEngine::toDevanagari(const QString& text, const QString& fromSchemeKey)
{
    TransliterationEngine& engine = instance();
    QString current = text;

    // The Indic scripts, whatever the key: each letter by the table of its own script.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return IndicScript::blockIndexOf(c.unicode()) >= 0; })) {
        // Slot i holds the script for Indic block i, in the order of keysByBlock. A block whose
        // key is unknown, or whose script failed to build, stays null and its letters pass through
        // unchanged.
        std::array<const IndicScript*, 8> scripts {};
        for (size_t i = 0; i < scripts.size(); ++i) {
            if (const ScriptScheme* scheme = ScriptScheme::find(QLatin1String(IndicScript::keysByBlock()[i])))
                scripts[i] = engine._built(*scheme).indic.get();
        }
        QString out;
        out.reserve(text.size() + 16);
        // The walk runs over the NFC form of the input, not over the text as given.
        const QString composed = TextForms::composed(text);
        for (qsizetype i = 0; i < composed.size(); ++i) {
            const char16_t c = composed[i].unicode();
            const int block = IndicScript::blockIndexOf(c);
            const IndicScript* script = block >= 0 ? scripts[size_t(block)] : nullptr;
            if (!script) {
                out += QChar(c);
                continue;
            }
            // A letter followed by a mark of the same block that its script reads as the
            // Devanagari nukta U+093C becomes the script's single nukta form, when it has one, and
            // both code units are consumed. Otherwise each maps on its own.
            if (i + 1 < composed.size() && IndicScript::blockIndexOf(composed[i + 1].unicode()) == block) {
                const QString joined = script->devanagariWithNukta(c);
                if (!joined.isNull() && script->devanagariOf(composed[i + 1].unicode()) == QString(QChar(0x093C))) {
                    out += joined;
                    ++i;
                    continue;
                }
            }
            const QString& letter = script->devanagariOf(c);
            // A letter the script has no Devanagari for is kept as it was.
            out += letter.isNull() ? QString(QChar(c)) : letter;
        }
        current = out;
    }

    // Latin letters in the scheme given, or the one the text shows.
    QString key = fromSchemeKey.trimmed().toLower();
    // Anything outside the Devanagari block may be spelling (letters, digits, "|" for a danda).
    const bool hasLatin = std::any_of(
        current.cbegin(), current.cend(), [](QChar c) { return !Devanagari::inBlock(c.unicode()) && !c.isSpace(); });
    // Text that is only Devanagari and whitespace needs no table, so current is returned before
    // the key is even checked.
    if (!hasLatin)
        return current;
    // For auto, a detection that finds no single scheme falls back to Harvard-Kyoto.
    if (key == u"auto") {
        key = SchemeDetector::detect(current);
        if (key.isEmpty())
            key = QStringLiteral("hk");
    }
    const ScriptScheme* scheme = ScriptScheme::find(key);
    // Devanagari, Indic and unknown keys leave the Latin letters as they are.
    if (!scheme || scheme->route != ScriptScheme::Route::Latin)
        return current;
    const Built& built = engine._built(*scheme);
    if (!built.latin)
        return current;
    // The table reads the NFD form, so a precomposed ā arrives as a plus a combining macron. The
    // Devanagari produced is then recomposed to NFC.
    const QString decomposed = TextForms::decomposed(current);
    QString out;
    out.reserve(decomposed.size() + 16);
    built.latin->appendDevanagari(decomposed, out);
    return TextForms::composed(out);
}
