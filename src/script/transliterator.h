#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The views' way to the transliteration engine. Views pass the script they show so that their
// bindings follow the preference: text: Transliterator.display(word, UIStateProvider.script).
// Only what is shown goes through here; lookups, export keys and identifiers keep the stored text.
class Transliterator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{ "key": "iast", "label": "IAST" }, ...], Devanagari first.
    Q_PROPERTY(QVariantList schemes READ schemes CONSTANT)

public:
    static Transliterator* instance();
    static Transliterator* create(QQmlEngine*, QJSEngine*);

    QVariantList schemes() const;

    // The text in the given scheme (Devanagari, an unknown or empty key: the text as it is).
    Q_INVOKABLE QString display(const QString& text, const QString& script) const;
    // The chooser's label of a scheme key ("IAST"); "Devanagari" for an unknown key.
    Q_INVOKABLE QString label(const QString& script) const;

private:
    explicit Transliterator(QObject* parent = nullptr);
};
