#include "verse_reference.h"

#include "script/transliteration_engine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>

VerseReference::VerseReference(QObject* parent)
    : QObject(parent)
{
}

VerseReference* VerseReference::instance()
{
    static VerseReference* one = new VerseReference();
    return one;
}

VerseReference* VerseReference::create(QQmlEngine*, QJSEngine*)
{
    VerseReference* one = instance();
    QJSEngine::setObjectOwnership(one, QJSEngine::CppOwnership);
    return one;
}

QString VerseReference::text(const QString& book, const QString& part, const QString& section, const QString& chapter,
    const QString& verse, const QStringList& lines, const QString& script)
{
    TransliterationEngine& engine = TransliterationEngine::instance();
    QStringList places;
    for (const QString& level : { book, part, section }) {
        if (!level.isEmpty() && level != u"null")
            places << engine.convert(level, script);
    }
    QStringList out { places.join(QStringLiteral(", ")) + u' ' + engine.convert(chapter, script) + u'.'
        + engine.convert(verse, script) };
    for (const QString& line : lines)
        out << engine.convert(line, script);
    return out.join(u'\n');
}

bool VerseReference::copy(const QString& text)
{
    QClipboard* clipboard
        = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}
