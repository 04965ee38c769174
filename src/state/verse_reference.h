#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// "Copy reference" of the verse headers: "Book Chapter.Verse" (the part and the section after the
// book where the book has them, "Book, Part, Section Chapter.Verse"), then the verse's lines, all
// in the given script.
class VerseReference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static VerseReference* instance();
    static VerseReference* create(QQmlEngine*, QJSEngine*);

    // Levels holding "null" (a book without them) or nothing are left out.
    Q_INVOKABLE static QString text(const QString& book, const QString& part, const QString& section,
        const QString& chapter, const QString& verse, const QStringList& lines, const QString& script);
    // Puts the text on the clipboard; false when there is no clipboard.
    Q_INVOKABLE static bool copy(const QString& text);

private:
    explicit VerseReference(QObject* parent = nullptr);
};
