/*
 * Holds the table of named syllabic metres and turns each gaṇa formula into a string of heavy and
 * light weights. all builds the list once, on its first call, from a row table followed by the two
 * upajāti mixtures, which are appended last. find looks metres up in that list by exact IAST name.
 * The identifier tries metres in list order and stops at the first exact fit, so the order of rows
 * matters.
 */
#include "metre_catalogue.h"

#include <QHash>

QString MetreCatalogue::expand(const QString& ganas)
{
    // Each gaṇa stands for three syllables, except la and ga, which stand for one; the table is
    // built once on first use.
    static const QHash<QString, QString> weights {
        { QStringLiteral("ya"), QStringLiteral("LGG") },
        { QStringLiteral("ma"), QStringLiteral("GGG") },
        { QStringLiteral("ta"), QStringLiteral("GGL") },
        { QStringLiteral("ra"), QStringLiteral("GLG") },
        { QStringLiteral("ja"), QStringLiteral("LGL") },
        { QStringLiteral("bha"), QStringLiteral("GLL") },
        { QStringLiteral("na"), QStringLiteral("LLL") },
        { QStringLiteral("sa"), QStringLiteral("LLG") },
        { QStringLiteral("la"), QStringLiteral("L") },
        { QStringLiteral("ga"), QStringLiteral("G") },
    };
    QString out;
    // Splitting with empty parts skipped tolerates doubled spaces. An unknown gaṇa finds no value
    // and adds nothing, so a misspelt formula gives a shorter pattern rather than an error.
    // Example: "ta ta ja ga ga" gives GGL+GGL+LGL+G+G = "GGLGGLLGLGG", eleven syllables.
    for (const QString& gana : ganas.split(u' ', Qt::SkipEmptyParts))
        out += weights.value(gana);
    return out;
}

const QList<MetreDefinition>& MetreCatalogue::all()
{
    using Kind = MetreDefinition::Kind;
    // A static local built by the lambda on the first call, which C++11 makes thread-safe. The
    // returned reference and the pointers from find stay valid for the life of the program.
    static const QList<MetreDefinition> metres = [] {
        struct Row {
            const char* name;
            const char* devanagari;
            const char* odd;
            const char* even; // nullptr: a samavṛtta
        };
        // clang-format off
        static const Row rows[] = {
            // eight syllables
            { "pramāṇikā", "प्रमाणिका", "ja ra la ga", nullptr },
            { "samānikā", "समानिका", "ra ja ga la", nullptr },
            { "vidyunmālā", "विद्युन्माला", "ma ma ga ga", nullptr },
            // ten
            { "mattā", "मत्ता", "ma bha sa ga", nullptr },
            { "rukmavatī", "रुक्मवती", "bha ma sa ga", nullptr },
            // eleven (triṣṭubh)
            { "indravajrā", "इन्द्रवज्रा", "ta ta ja ga ga", nullptr },
            { "upendravajrā", "उपेन्द्रवज्रा", "ja ta ja ga ga", nullptr },
            { "śālinī", "शालिनी", "ma ta ta ga ga", nullptr },
            { "vātormī", "वातोर्मी", "ma bha ta ga ga", nullptr },
            { "rathoddhatā", "रथोद्धता", "ra na ra la ga", nullptr },
            { "svāgatā", "स्वागता", "ra na bha ga ga", nullptr },
            { "dodhaka", "दोधकम्", "bha bha bha ga ga", nullptr },
            { "bhramaravilasitā", "भ्रमरविलसिता", "ma bha na la ga", nullptr },
            // twelve (jagatī)
            { "vaṃśastha", "वंशस्थम्", "ja ta ja ra", nullptr },
            { "indravaṃśā", "इन्द्रवंशा", "ta ta ja ra", nullptr },
            { "drutavilambita", "द्रुतविलम्बितम्", "na bha bha ra", nullptr },
            { "bhujaṅgaprayāta", "भुजङ्गप्रयातम्", "ya ya ya ya", nullptr },
            { "toṭaka", "तोटकम्", "sa sa sa sa", nullptr },
            { "sragviṇī", "स्रग्विणी", "ra ra ra ra", nullptr },
            { "pramitākṣarā", "प्रमिताक्षरा", "sa ja sa sa", nullptr },
            { "kusumavicitrā", "कुसुमविचित्रा", "na ya na ya", nullptr },
            { "jaloddhatagati", "जलोद्धतगतिः", "ja sa ja sa", nullptr },
            { "tāmarasa", "तामरसम्", "na ja ja ya", nullptr },
            { "vaiśvadevī", "वैश्वदेवी", "ma ma ya ya", nullptr },
            // thirteen
            { "praharṣiṇī", "प्रहर्षिणी", "ma na ja ra ga", nullptr },
            { "rucirā", "रुचिरा", "ja bha sa ja ga", nullptr },
            { "mattamayūra", "मत्तमयूरम्", "ma ta ya sa ga", nullptr },
            { "mañjubhāṣiṇī", "मञ्जुभाषिणी", "sa ja sa ja ga", nullptr },
            // fourteen
            { "vasantatilakā", "वसन्ततिलका", "ta bha ja ja ga ga", nullptr },
            { "praharaṇakalikā", "प्रहरणकलिका", "na na bha na la ga", nullptr },
            { "asambādhā", "असम्बाधा", "ma ta na sa ga ga", nullptr },
            // fifteen
            { "mālinī", "मालिनी", "na na ma ya ya", nullptr },
            { "cāmara", "चामरम्", "ra ja ra ja ra", nullptr },
            // sixteen
            { "pañcacāmara", "पञ्चचामरम्", "ja ra ja ra ja ga", nullptr },
            // seventeen
            { "mandākrāntā", "मन्दाक्रान्ता", "ma bha na ta ta ga ga", nullptr },
            { "śikhariṇī", "शिखरिणी", "ya ma na sa bha la ga", nullptr },
            { "hariṇī", "हरिणी", "na sa ma ra sa la ga", nullptr },
            { "pṛthvī", "पृथ्वी", "ja sa ja sa ya la ga", nullptr },
            { "kokilaka", "कोकिलकम्", "na ja bha ja ja la ga", nullptr },
            { "vaṃśapatrapatita", "वंशपत्रपतितम्", "bha ra na bha na la ga", nullptr },
            // nineteen to twenty-one
            { "śārdūlavikrīḍita", "शार्दूलविक्रीडितम्", "ma sa ja sa ta ta ga", nullptr },
            { "meghavisphūrjitā", "मेघविस्फूर्जिता", "ya ma na sa ra ra ga", nullptr },
            { "suvadanā", "सुवदना", "ma ra bha na ya bha la ga", nullptr },
            { "sragdharā", "स्रग्धरा", "ma ra bha na ya ya ya", nullptr },
            // ardhasama
            { "puṣpitāgrā", "पुष्पिताग्रा", "na na ra ya", "na ja ja ra ga" },
            { "viyoginī", "वियोगिनी", "sa sa ja ga", "sa bha ra la ga" },
            { "aparavaktra", "अपरवक्त्रम्", "na na ra la ga", "na ja ja ra" },
            { "aupacchandasika", "औपच्छन्दसिकम्", "sa sa ja ga ga", "sa bha ra ya" },
            { "hariṇapluta", "हरिणप्लुता", "sa sa sa la ga", "na bha bha ra" },
            { "vegavatī", "वेगवती", "sa sa sa ga", "bha bha bha ga ga" },
        };
        // clang-format on
        QList<MetreDefinition> out;
        for (const Row& row : rows) {
            MetreDefinition d;
            d.name = QString::fromUtf8(row.name);
            d.devanagari = QString::fromUtf8(row.devanagari);
            // A row with an even formula is an ardhasama; otherwise both patterns are the same
            // string.
            d.kind = row.even ? Kind::HalfEqual : Kind::Syllabic;
            d.gana = QString::fromUtf8(row.odd);
            d.odd = expand(d.gana);
            // Example: puṣpitāgrā's odd "na na ra ya" expands to twelve syllables, and its even
            // "na ja ja ra ga" to thirteen.
            d.even = row.even ? expand(QString::fromUtf8(row.even)) : d.odd;
            // gana gains the even formula only after `odd` has been expanded from the odd formula
            // alone.
            if (row.even)
                d.gana += QStringLiteral(" / ") + QString::fromUtf8(row.even);
            out.append(d);
        }
        // Mixed entries carry no weights of their own, so their odd and even stay empty. The
        // identifier takes lengths and patterns from the members, found by name, so the member
        // names must match rows above exactly.
        MetreDefinition upajati;
        upajati.name = QStringLiteral("upajāti");
        upajati.devanagari = QStringLiteral("उपजातिः");
        upajati.kind = Kind::Mixed;
        upajati.members = { QStringLiteral("indravajrā"), QStringLiteral("upendravajrā") };
        upajati.gana = QStringLiteral("indravajrā and upendravajrā quarters");
        out.append(upajati);
        // The copy keeps the Mixed kind; the name, script form, members and formula are then
        // replaced.
        MetreDefinition jagatiUpajati = upajati;
        jagatiUpajati.name = QStringLiteral("upajāti (vaṃśastha)");
        jagatiUpajati.devanagari = QStringLiteral("उपजातिः (वंशस्थम्)");
        jagatiUpajati.members = { QStringLiteral("vaṃśastha"), QStringLiteral("indravaṃśā") };
        jagatiUpajati.gana = QStringLiteral("vaṃśastha and indravaṃśā quarters");
        out.append(jagatiUpajati);
        return out;
    }();
    return metres;
}

const MetreDefinition* MetreCatalogue::find(const QString& name)
{
    // A linear search over the static list; nullptr when no name matches exactly, including
    // spellings without diacritics.
    for (const MetreDefinition& d : all())
        if (d.name == name)
            return &d;
    return nullptr;
}
