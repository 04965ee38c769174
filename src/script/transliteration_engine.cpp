#include "transliteration_engine.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The Devanagari block and the joiners: the runs a scheme converts.
const QString devanagariRuns = QStringLiteral(":: [\\u0900-\\u097F\\u200C\\u200D] ;\n");

} // namespace

TransliterationEngine& TransliterationEngine::instance()
{
    static TransliterationEngine engine;
    return engine;
}

TransliterationEngine::~TransliterationEngine() = default;

QString TransliterationEngine::_rulesOf(const ScriptScheme& scheme)
{
    if (scheme.route == ScriptScheme::Route::Builtin)
        return devanagariRuns + QStringLiteral(":: Devanagari-%1 ;\n:: NFC ;\n").arg(scheme.source);
    QFile file(QStringLiteral(":/script/rules/%1.txt").arg(scheme.source));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The rule files may write letters composed; ICU compares them as written, so they are made
    // decomposed here to meet the decomposed text each rule set works on.
    return QString::fromUtf8(file.readAll()).normalized(QString::NormalizationForm_D);
}

QString TransliterationEngine::prepare(const ScriptScheme& scheme)
{
    _transliterator(scheme);
    return _failures.value(scheme.key);
}

icu::Transliterator* TransliterationEngine::_transliterator(const ScriptScheme& scheme)
{
    if (scheme.route == ScriptScheme::Route::AsStored)
        return nullptr;
    const auto found = _built.constFind(scheme.key);
    if (found != _built.constEnd())
        return found->get();

    std::shared_ptr<icu::Transliterator> made;
    const QString rules = _rulesOf(scheme);
    if (rules.isEmpty()) {
        _failures.insert(scheme.key, QStringLiteral("the rules for %1 are missing").arg(scheme.label));
    } else {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where {};
        made.reset(icu::Transliterator::createFromRules(
            toIcu(QStringLiteral("Quilloras-") + scheme.key), toIcu(rules), UTRANS_FORWARD, where, status));
        if (U_FAILURE(status)) {
            made.reset();
            _failures.insert(scheme.key,
                QStringLiteral("the rules for %1 are wrong near character %2 of line %3")
                    .arg(scheme.label)
                    .arg(where.offset)
                    .arg(where.line));
        }
    }
    if (!made)
        qWarning().noquote()
            << QStringLiteral("⚠️ Text is shown in Devanagari: %1").arg(_failures.value(scheme.key));
    _built.insert(scheme.key, made);
    return made.get();
}

QString TransliterationEngine::convert(const QString& text, const QString& schemeKey)
{
    const ScriptScheme* scheme = ScriptScheme::find(schemeKey);
    return scheme ? convert(text, *scheme) : text;
}

QString TransliterationEngine::convert(const QString& text, const ScriptScheme& scheme)
{
    const bool hasDevanagari = std::any_of(
        text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0900 && c.unicode() <= 0x097F; });
    if (!hasDevanagari)
        return text;
    icu::Transliterator* transliterator = _transliterator(scheme);
    if (!transliterator)
        return text;
    icu::UnicodeString buffer = toIcu(text);
    transliterator->transliterate(buffer);
    return fromIcu(buffer);
}
