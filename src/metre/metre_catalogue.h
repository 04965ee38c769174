#pragma once

#include <QList>
#include <QString>

// A metre the identifier knows by the weights of its quarters.
struct MetreDefinition {
    enum class Kind {
        Syllabic, // samavṛtta: four quarters of one pattern
        HalfEqual, // ardhasama: odd and even quarters of two patterns
        Mixed, // upajāti: each quarter one of the member metres
    };
    QString name; // IAST, e.g. "indravajrā"
    QString devanagari; // e.g. "इन्द्रवज्रा"
    Kind kind = Kind::Syllabic;
    QString odd; // "GGLGGLLGLGG": the odd quarters' weights (G heavy, L light), the last one free
    QString even; // the even quarters' weights (as odd for a samavṛtta)
    QString gana; // the gaṇa formula as books give it, e.g. "ta ta ja ga ga"
    QStringList members; // for Mixed: the names of the member metres
};

// The named syllabic metres: samavṛtta from eight to twenty-one syllables a quarter, the ardhasama
// metres and the two upajāti mixtures. The śloka and the mātrā metres are identified by their own rules.
class MetreCatalogue {
public:
    static const QList<MetreDefinition>& all();
    static const MetreDefinition* find(const QString& name);
    // "ya ma na" -> "LGGGGGLLL" (ya LGG, ma GGG, ta GGL, ra GLG, ja LGL, bha GLL, na LLL, sa LLG, la L, ga G).
    static QString expand(const QString& ganas);
};
