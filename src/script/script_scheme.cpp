/*
 * Holds the fixed list of display schemes, each with its key, its display name, its route and a
 * fourth field that names a Latin table or an Indic script. The list is built once, and find and
 * keyList only read it.
 */
#include "script_scheme.h"

#include <QStringList>

const QList<ScriptScheme>& ScriptScheme::all()
{
    using R = ScriptScheme::Route;
    // Built on the first call and kept for the program's run, so the references and pointers
    // handed out stay valid; the order here is the order keyList gives.
    static const QList<ScriptScheme> schemes {
        { QStringLiteral("devanagari"), QStringLiteral("Devanagari"), R::AsStored, QString() },
        { QStringLiteral("iast"), QStringLiteral("IAST"), R::Latin, QStringLiteral("iast") },
        { QStringLiteral("iso15919"), QStringLiteral("ISO 15919"), R::Latin, QStringLiteral("iso15919") },
        { QStringLiteral("hk"), QStringLiteral("Harvard-Kyoto"), R::Latin, QStringLiteral("harvard_kyoto") },
        { QStringLiteral("slp1"), QStringLiteral("SLP1"), R::Latin, QStringLiteral("slp1") },
        { QStringLiteral("itrans"), QStringLiteral("ITRANS"), R::Latin, QStringLiteral("itrans") },
        { QStringLiteral("velthuis"), QStringLiteral("Velthuis"), R::Latin, QStringLiteral("velthuis") },
        { QStringLiteral("bengali"), QStringLiteral("Bengali"), R::Indic, QStringLiteral("Bengali") },
        { QStringLiteral("gujarati"), QStringLiteral("Gujarati"), R::Indic, QStringLiteral("Gujarati") },
        { QStringLiteral("gurmukhi"), QStringLiteral("Gurmukhi"), R::Indic, QStringLiteral("Gurmukhi") },
        { QStringLiteral("kannada"), QStringLiteral("Kannada"), R::Indic, QStringLiteral("Kannada") },
        { QStringLiteral("malayalam"), QStringLiteral("Malayalam"), R::Indic, QStringLiteral("Malayalam") },
        { QStringLiteral("oriya"), QStringLiteral("Oriya"), R::Indic, QStringLiteral("Oriya") },
        { QStringLiteral("tamil"), QStringLiteral("Tamil"), R::Indic, QStringLiteral("Tamil") },
        { QStringLiteral("telugu"), QStringLiteral("Telugu"), R::Indic, QStringLiteral("Telugu") },
    };
    return schemes;
}

const ScriptScheme* ScriptScheme::find(const QString& key)
{
    // Leading and trailing spaces are dropped, and case is ignored: " Tamil " finds the tamil
    // scheme.
    const QString wanted = key.trimmed();
    for (const ScriptScheme& scheme : all()) {
        if (scheme.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return &scheme;
    }
    return nullptr;
}

QString ScriptScheme::keyList()
{
    QStringList keys;
    for (const ScriptScheme& scheme : all())
        keys << scheme.key;
    // Gives the keys in list order, joined by ", ", starting "devanagari, iast, iso15919".
    return keys.join(QStringLiteral(", "));
}
