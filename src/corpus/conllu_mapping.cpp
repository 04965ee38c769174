#include "conllu_mapping.h"

#include <QStringList>
#include <iterator>

namespace {

const QString yellow = QStringLiteral("#FFF9C4"); // finite verbs
const QString blue = QStringLiteral("#BBDEFB"); // the subject and its attributes
const QString green = QStringLiteral("#C8E6C9"); // the object
const QString orange = QStringLiteral("#FFE0B2"); // place and time
const QString purple = QStringLiteral("#D1C4E9"); // particles
const QString pink = QStringLiteral("#F8BBD0"); // the person addressed
const QString mauve = QStringLiteral("#E1BEE7"); // a predicate noun
const QString paleGreen = QStringLiteral("#DCEDC8"); // a gerund or infinitive and its words
const QString peach = QStringLiteral("#FFCCBC"); // cause or source
const QString cyan = QStringLiteral("#B2EBF2"); // an instrument

QString gender(const QString& value)
{
    if (value == QLatin1String("Masc"))
        return QStringLiteral("पुं");
    if (value == QLatin1String("Fem"))
        return QStringLiteral("स्त्री");
    if (value == QLatin1String("Neut"))
        return QStringLiteral("नपुं");
    return QString();
}

QString caseNumber(const QString& value)
{
    static const QHash<QString, QString> cases { { QStringLiteral("Nom"), QStringLiteral("1") },
        { QStringLiteral("Acc"), QStringLiteral("2") }, { QStringLiteral("Ins"), QStringLiteral("3") },
        { QStringLiteral("Dat"), QStringLiteral("4") }, { QStringLiteral("Abl"), QStringLiteral("5") },
        { QStringLiteral("Gen"), QStringLiteral("6") }, { QStringLiteral("Loc"), QStringLiteral("7") },
        { QStringLiteral("Voc"), QStringLiteral("8") } };
    return cases.value(value);
}

QString number(const QString& value)
{
    if (value == QLatin1String("Sing"))
        return QStringLiteral("एक");
    if (value == QLatin1String("Dual"))
        return QStringLiteral("द्वि");
    if (value == QLatin1String("Plur"))
        return QStringLiteral("बहु");
    return QString();
}

QString person(const QString& value)
{
    if (value == QLatin1String("3"))
        return QStringLiteral("प्र");
    if (value == QLatin1String("2"))
        return QStringLiteral("म");
    if (value == QLatin1String("1"))
        return QStringLiteral("उ");
    return QString();
}

// The lakara of a finite verb from its Tense and Mood.
QString lakara(const ConlluMapping::Features& f)
{
    const QString mood = f.value(QStringLiteral("Mood"));
    const QString tense = f.value(QStringLiteral("Tense"));
    if (mood == QLatin1String("Opt"))
        return QStringLiteral("विधिलिङ्");
    if (mood == QLatin1String("Imp"))
        return QStringLiteral("लोट्");
    if (mood == QLatin1String("Cnd"))
        return QStringLiteral("लृङ्");
    if (mood == QLatin1String("Prec") || mood == QLatin1String("Ben"))
        return QStringLiteral("आशीर्लिङ्");
    if (mood == QLatin1String("Jus") || mood == QLatin1String("Sub"))
        return QStringLiteral("लेट्");
    if (tense == QLatin1String("Pres"))
        return QStringLiteral("लट्");
    if (tense == QLatin1String("Impf") || tense == QLatin1String("Past"))
        return QStringLiteral("लङ्");
    if (tense == QLatin1String("Perf") || tense == QLatin1String("Pqp"))
        return QStringLiteral("लिट्");
    if (tense == QLatin1String("Aor"))
        return QStringLiteral("लुङ्");
    if (tense == QLatin1String("Fut"))
        return QStringLiteral("लृट्");
    return QString();
}

QString joined(const QStringList& pieces)
{
    QStringList kept;
    for (const QString& p : pieces)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QLatin1Char(';'));
}

bool isIndeclinable(const QString& upos)
{
    static const QStringList kinds { QStringLiteral("ADV"), QStringLiteral("CCONJ"), QStringLiteral("SCONJ"),
        QStringLiteral("PART"), QStringLiteral("ADP"), QStringLiteral("INTJ") };
    return kinds.contains(upos);
}

// What the form says: the pieces of the stem ({gender}) and of the ending ({case;number} and the like).
std::pair<QString, QString> pieces(const QString& upos, const ConlluMapping::Features& f)
{
    const QString verbForm = f.value(QStringLiteral("VerbForm"));
    if (verbForm == QLatin1String("Conv") || verbForm == QLatin1String("Ger"))
        return { QStringLiteral("क्त्वा"), QStringLiteral("अव्य") };
    if (verbForm == QLatin1String("Inf"))
        return { QStringLiteral("तुमुन्"), QStringLiteral("अव्य") };
    if (ConlluMapping::isFiniteVerb(upos, f)) {
        QString stem = lakara(f);
        if (f.value(QStringLiteral("Voice")) == QLatin1String("Pass"))
            stem = stem.isEmpty() ? QStringLiteral("कर्मणि") : QStringLiteral("कर्मणि;") + stem;
        return { stem, joined({ person(f.value(QStringLiteral("Person"))), number(f.value(QStringLiteral("Number"))) }) };
    }
    const QString cased = caseNumber(f.value(QStringLiteral("Case")));
    if (!cased.isEmpty() || f.contains(QStringLiteral("Gender"))) {
        QString stem = gender(f.value(QStringLiteral("Gender")));
        if (stem.isEmpty() && upos == QLatin1String("PRON"))
            stem = QStringLiteral("सर्वनाम");
        return { stem, joined({ cased, number(f.value(QStringLiteral("Number"))) }) };
    }
    if (isIndeclinable(upos))
        return { QString(), QStringLiteral("अव्य") };
    return {};
}

} // namespace

ConlluMapping::Features ConlluMapping::parseFeatures(const QString& field)
{
    Features features;
    if (field.isEmpty() || field == QLatin1String("_"))
        return features;
    for (const QString& piece : field.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq > 0)
            features.insert(piece.left(eq), piece.mid(eq + 1));
    }
    return features;
}

bool ConlluMapping::isFiniteVerb(const QString& upos, const Features& f)
{
    const QString verbForm = f.value(QStringLiteral("VerbForm"));
    if (verbForm == QLatin1String("Fin"))
        return true;
    if (!verbForm.isEmpty())
        return false;
    return (upos == QLatin1String("VERB") || upos == QLatin1String("AUX")) && !f.contains(QStringLiteral("Case"))
        && (f.contains(QStringLiteral("Person")) || f.contains(QStringLiteral("Tense"))
            || f.contains(QStringLiteral("Mood")));
}

QString ConlluMapping::morphInContext(const QString& lemma, const QString& upos, const Features& features)
{
    const auto [stem, ending] = pieces(upos, features);
    const QString all = joined({ stem, ending });
    return all.isEmpty() ? lemma : lemma + QLatin1Char('{') + all + QLatin1Char('}');
}

QString ConlluMapping::morphAnalysis(const QString& lemma, const QString& upos, const Features& features)
{
    const auto [stem, ending] = pieces(upos, features);
    if (stem.isEmpty() && ending.isEmpty())
        return lemma;
    if (stem.isEmpty() || ending.isEmpty())
        return lemma + QLatin1Char('{') + stem + ending + QLatin1Char('}');
    return lemma + QLatin1Char('{') + stem + QStringLiteral("}{") + ending + QLatin1Char('}');
}

QString ConlluMapping::prayoga(const Features& features)
{
    const QString voice = features.value(QStringLiteral("Voice"));
    if (voice == QLatin1String("Pass"))
        return QStringLiteral("कर्मणि");
    if (voice == QLatin1String("Act") || voice == QLatin1String("Mid"))
        return QStringLiteral("कर्तरि");
    return QStringLiteral("-");
}

QString ConlluMapping::kaarakaOf(const QString& deprel, const QString& upos, const Features& f)
{
    const qsizetype colon = deprel.indexOf(QLatin1Char(':'));
    const QString base = colon < 0 ? deprel : deprel.left(colon);
    const QString sub = colon < 0 ? QString() : deprel.mid(colon + 1);
    const QString grammaticalCase = f.value(QStringLiteral("Case"));
    const QString verbForm = f.value(QStringLiteral("VerbForm"));
    if (base == QLatin1String("root"))
        return QString();
    if (base == QLatin1String("nsubj"))
        return sub == QLatin1String("pass") ? QStringLiteral("कर्म") : QStringLiteral("कर्ता");
    if (base == QLatin1String("obj"))
        return QStringLiteral("कर्म");
    if (base == QLatin1String("iobj"))
        return QStringLiteral("सम्प्रदानम्");
    if (base == QLatin1String("vocative") || (base == QLatin1String("dep") && grammaticalCase == QLatin1String("Voc")))
        return QStringLiteral("सम्बोध्यः");
    if (base == QLatin1String("obl")) {
        if (sub == QLatin1String("agent"))
            return QStringLiteral("कर्ता");
        if (grammaticalCase == QLatin1String("Ins"))
            return QStringLiteral("करणम्");
        if (grammaticalCase == QLatin1String("Loc"))
            return QStringLiteral("अधिकरणम्");
        if (grammaticalCase == QLatin1String("Abl"))
            return QStringLiteral("अपादानम्");
        if (grammaticalCase == QLatin1String("Dat"))
            return QStringLiteral("सम्प्रदानम्");
        if (grammaticalCase == QLatin1String("Gen"))
            return QStringLiteral("षष्ठीसम्बन्धः");
        return deprel;
    }
    if (base == QLatin1String("amod") || base == QLatin1String("det") || base == QLatin1String("nummod")
        || (base == QLatin1String("acl") && verbForm == QLatin1String("Part")))
        return QStringLiteral("विशेषणम्");
    if (base == QLatin1String("nmod") && grammaticalCase == QLatin1String("Gen"))
        return QStringLiteral("षष्ठीसम्बन्धः");
    if (base == QLatin1String("advmod"))
        return sub == QLatin1String("neg") || f.value(QStringLiteral("Polarity")) == QLatin1String("Neg")
            ? QStringLiteral("निषेधः")
            : QStringLiteral("क्रियाविशेषणम्");
    if (base == QLatin1String("cc"))
        return QStringLiteral("समुच्चयद्योतकः");
    if (base == QLatin1String("conj"))
        return QStringLiteral("समुच्चितः");
    if ((base == QLatin1String("advcl") || base == QLatin1String("xcomp")) && verbForm == QLatin1String("Inf"))
        return QStringLiteral("प्रयोजनम्");
    if (base == QLatin1String("advcl") && (verbForm == QLatin1String("Conv") || verbForm == QLatin1String("Ger")))
        return QStringLiteral("पूर्वकालः");
    if (base == QLatin1String("xcomp") && grammaticalCase == QLatin1String("Nom"))
        return QStringLiteral("कर्तृसमानाधिकरणम्");
    Q_UNUSED(upos);
    return deprel;
}

QString ConlluMapping::colourOfRole(const QString& kaaraka, bool isRoot, bool isVerb)
{
    if (isRoot)
        return isVerb ? yellow : blue;
    static const QHash<QString, QString> colours {
        { QStringLiteral("कर्ता"), blue },
        { QStringLiteral("कर्म"), green },
        { QStringLiteral("करणम्"), cyan },
        { QStringLiteral("अधिकरणम्"), orange },
        { QStringLiteral("अपादानम्"), peach },
        { QStringLiteral("सम्प्रदानम्"), peach },
        { QStringLiteral("सम्बोध्यः"), pink },
        { QStringLiteral("निषेधः"), purple },
        { QStringLiteral("समुच्चयद्योतकः"), purple },
        { QStringLiteral("क्रियाविशेषणम्"), orange },
        { QStringLiteral("पूर्वकालः"), paleGreen },
        { QStringLiteral("प्रयोजनम्"), paleGreen },
        { QStringLiteral("कर्तृसमानाधिकरणम्"), mauve },
        { QStringLiteral("cc"), purple },
        { QStringLiteral("discourse"), purple },
        { QStringLiteral("mark"), purple },
        { QStringLiteral("case"), purple },
        { QStringLiteral("advcl"), paleGreen },
    };
    return colours.value(kaaraka); // "" : the colour of the word depended on
}

QString ConlluMapping::colourOfForm(const QString& upos, const Features& f)
{
    if (isFiniteVerb(upos, f))
        return yellow;
    const QString verbForm = f.value(QStringLiteral("VerbForm"));
    if (verbForm == QLatin1String("Conv") || verbForm == QLatin1String("Ger") || verbForm == QLatin1String("Inf"))
        return paleGreen;
    const QString grammaticalCase = f.value(QStringLiteral("Case"));
    if (grammaticalCase == QLatin1String("Nom"))
        return blue;
    if (grammaticalCase == QLatin1String("Acc"))
        return green;
    if (grammaticalCase == QLatin1String("Ins"))
        return cyan;
    if (grammaticalCase == QLatin1String("Dat") || grammaticalCase == QLatin1String("Abl"))
        return peach;
    if (grammaticalCase == QLatin1String("Loc"))
        return orange;
    if (grammaticalCase == QLatin1String("Voc"))
        return pink;
    if (isIndeclinable(upos))
        return purple;
    return plain;
}

namespace {

constexpr char16_t virama = u'\u094D';

// The vowel sign of an independent vowel ("" for अ); false when `c` is none.
bool signOf(QChar c, QString* sign)
{
    static const char16_t vowels[] = { u'अ', u'आ', u'इ', u'ई', u'उ', u'ऊ', u'ऋ', u'ए', u'ऐ', u'ओ', u'औ' };
    static const char16_t signs[] = { 0, u'ा', u'ि', u'ी', u'ु', u'ू', u'ृ', u'े', u'ै', u'ो', u'ौ' };
    for (size_t i = 0; i < std::size(vowels); ++i) {
        if (c.unicode() == vowels[i]) {
            *sign = signs[i] ? QString(QChar(signs[i])) : QString();
            return true;
        }
    }
    return false;
}

bool isConsonant(QChar c) { return (c.unicode() >= 0x0915 && c.unicode() <= 0x0939) || c.unicode() == 0x0933; }

} // namespace

QString ConlluMapping::joinMembers(const QString& left, const QString& right)
{
    QString sign;
    if (left.isEmpty() || right.isEmpty() || !signOf(right[0], &sign))
        return left + right;
    const QChar v2 = right[0];
    const QString rest = right.mid(1);
    const QChar last = left.back();
    QString stem = left;
    stem.chop(1);
    if (last.unicode() == virama) // a consonant: the vowel is its sign
        return stem + sign + rest;
    const auto isA = [](QChar c) { return c == u'अ' || c == u'आ'; };
    const auto isI = [](QChar c) { return c == u'इ' || c == u'ई'; };
    const auto isU = [](QChar c) { return c == u'उ' || c == u'ऊ'; };
    if (isConsonant(last) || last == u'ा') { // a or ā meets the vowel
        const QString base = isConsonant(last) ? left : stem;
        if (isA(v2))
            return base + u'ा' + rest;
        if (isI(v2))
            return base + u'े' + rest;
        if (isU(v2))
            return base + u'ो' + rest;
        if (v2 == u'ऋ')
            return base + QStringLiteral("र्") + rest;
        if (v2 == u'ए' || v2 == u'ऐ')
            return base + u'ै' + rest;
        return base + u'ौ' + rest; // ओ, औ
    }
    if (last == u'ि' || last == u'ी')
        return isI(v2) ? stem + u'ी' + rest : stem + QStringLiteral("्य") + sign + rest;
    if (last == u'ु' || last == u'ू')
        return isU(v2) ? stem + u'ू' + rest : stem + QStringLiteral("्व") + sign + rest;
    if (last == u'ृ')
        return v2 == u'ऋ' ? stem + u'ॄ' + rest : stem + QStringLiteral("्र") + sign + rest;
    return left + right;
}
