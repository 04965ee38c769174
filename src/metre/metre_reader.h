#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The views' way to the scanner and the metre identifier: the metre of a verse's lines and their
// scansion, in the script the views show. Scanning a verse takes microseconds, so the views ask it
// directly when the verse changes.
class MetreReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MetreReader* instance();
    static MetreReader* create(QQmlEngine*, QJSEngine*);

    // The metre's name and form ("anuṣṭubh (śloka), pathyā"), a near miss or "fits no known metre"
    // as one line; the metre's name in the script (IAST names for the Latin schemes); "" for no lines.
    Q_INVOKABLE QString summary(const QStringList& lines, const QString& script) const;
    // [{ "syllables": [{ "text": "धर्", "heavy": true, "quarterStart": false }, ...] }, ...]: one entry a
    // scanned line, each syllable's text in the script.
    Q_INVOKABLE QVariantList scansion(const QStringList& lines, const QString& script) const;

private:
    explicit MetreReader(QObject* parent = nullptr);
};
