/*
 * Exposes the transliteration engine to QML as one process-wide singleton: the scheme list for
 * choosers, display() for the text a view shows, and label() for a key's name.
 */
#include "transliterator.h"

#include "script_scheme.h"
#include "transliteration_engine.h"

#include <QJSEngine>

Transliterator::Transliterator(QObject* parent)
    : QObject(parent)
{
}

Transliterator* Transliterator::instance()
{
    // Created once, with no parent, and never deleted.
    static Transliterator* one = new Transliterator();
    return one;
}

Transliterator* Transliterator::create(QQmlEngine*, QJSEngine*)
{
    Transliterator* one = instance();
    // CppOwnership keeps the QML engine from deleting the shared instance when it tears down.
    QJSEngine::setObjectOwnership(one, QJSEngine::CppOwnership);
    return one;
}

QVariantList Transliterator::schemes() const
{
    QVariantList list;
    for (const ScriptScheme& scheme : ScriptScheme::all())
        list.append(QVariantMap { { QStringLiteral("key"), scheme.key }, { QStringLiteral("label"), scheme.label } });
    return list;
}

QString Transliterator::display(const QString& text, const QString& script) const
{
    return TransliterationEngine::instance().convert(text, script);
}

QString Transliterator::label(const QString& script) const
{
    const ScriptScheme* scheme = ScriptScheme::find(script);
    // An unknown key falls back to the first scheme's label, which is Devanagari by the order of
    // all().
    return scheme ? scheme->label : ScriptScheme::all().constFirst().label;
}
