#include "corpus_script.h"
#include "script/transliteration_engine.h"

namespace {

bool isDevanagari(QChar c)
{
    return c.unicode() >= 0x0900 && c.unicode() <= 0x097F;
}

// The dandas of Latin editions: "||" and "//" end a verse, "|" and "/" a half.
QString withDandas(const QString& text)
{
    if (!text.contains(QLatin1Char('|')) && !text.contains(QLatin1Char('/')))
        return text;
    QString out = text;
    out.replace(QLatin1String("||"), QStringLiteral("॥"));
    out.replace(QLatin1String("//"), QStringLiteral("॥"));
    out.replace(QLatin1Char('|'), QStringLiteral("।"));
    out.replace(QLatin1Char('/'), QStringLiteral("।"));
    return out;
}

} // namespace

const QStringList& CorpusScript::schemes()
{
    static const QStringList list { QStringLiteral("devanagari"), QStringLiteral("iast"), QStringLiteral("iso15919"),
        QStringLiteral("hk"), QStringLiteral("slp1"), QStringLiteral("itrans"), QStringLiteral("velthuis") };
    return list;
}

QString CorpusScript::detectScheme(const QString& sample)
{
    int devanagari = 0;
    int latin = 0;
    for (const QChar c : sample) {
        if (isDevanagari(c))
            ++devanagari;
        else if (c.isLetter())
            ++latin;
    }
    if (devanagari > latin)
        return QStringLiteral("devanagari");
    const QString found = TransliterationEngine::detectScheme(sample);
    // Letters that read the same in every scheme: Harvard-Kyoto, as the engine reads them.
    return found.isEmpty() ? QStringLiteral("hk") : found;
}

QString CorpusScript::toDevanagari(const QString& text, const QString& givenScheme, bool digits)
{
    const QString scheme = givenScheme == QLatin1String("auto") ? detectScheme(text) : givenScheme;
    if (scheme == QLatin1String("devanagari") || text.isEmpty())
        return text;
    // IAST and ISO 15919 editions capitalise names and verse openings; the schemes have no capitals.
    const bool caseless = scheme == QLatin1String("iast") || scheme == QLatin1String("iso15919");
    QString out = TransliterationEngine::toDevanagari(withDandas(caseless ? text.toLower() : text), scheme);
    if (digits)
        for (QChar& c : out)
            if (c.unicode() >= '0' && c.unicode() <= '9')
                c = QChar(0x0966 + (c.unicode() - '0'));
    return out;
}
