#include "script_scheme.h"

#include <QStringList>

const QList<ScriptScheme>& ScriptScheme::all()
{
    using R = ScriptScheme::Route;
    static const QList<ScriptScheme> schemes {
        { QStringLiteral("devanagari"), QStringLiteral("Devanagari"), R::AsStored, QString() },
        { QStringLiteral("iast"), QStringLiteral("IAST"), R::RuleFile, QStringLiteral("iast") },
        { QStringLiteral("iso15919"), QStringLiteral("ISO 15919"), R::RuleFile, QStringLiteral("iso15919") },
        { QStringLiteral("hk"), QStringLiteral("Harvard-Kyoto"), R::RuleFile, QStringLiteral("harvard_kyoto") },
        { QStringLiteral("slp1"), QStringLiteral("SLP1"), R::RuleFile, QStringLiteral("slp1") },
        { QStringLiteral("itrans"), QStringLiteral("ITRANS"), R::RuleFile, QStringLiteral("itrans") },
        { QStringLiteral("velthuis"), QStringLiteral("Velthuis"), R::RuleFile, QStringLiteral("velthuis") },
        { QStringLiteral("bengali"), QStringLiteral("Bengali"), R::Builtin, QStringLiteral("Bengali") },
        { QStringLiteral("gujarati"), QStringLiteral("Gujarati"), R::Builtin, QStringLiteral("Gujarati") },
        { QStringLiteral("gurmukhi"), QStringLiteral("Gurmukhi"), R::Builtin, QStringLiteral("Gurmukhi") },
        { QStringLiteral("kannada"), QStringLiteral("Kannada"), R::Builtin, QStringLiteral("Kannada") },
        { QStringLiteral("malayalam"), QStringLiteral("Malayalam"), R::Builtin, QStringLiteral("Malayalam") },
        { QStringLiteral("oriya"), QStringLiteral("Oriya"), R::Builtin, QStringLiteral("Oriya") },
        { QStringLiteral("tamil"), QStringLiteral("Tamil"), R::Builtin, QStringLiteral("Tamil") },
        { QStringLiteral("telugu"), QStringLiteral("Telugu"), R::Builtin, QStringLiteral("Telugu") },
    };
    return schemes;
}

const ScriptScheme* ScriptScheme::find(const QString& key)
{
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
    return keys.join(QStringLiteral(", "));
}
