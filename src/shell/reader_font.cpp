#include "reader_font.h"

#include <QFont>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>

const QString ReaderFont::family = QStringLiteral("Quilloras Sans");

QStringList ReaderFont::preferredFamilies()
{
    return { QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali"),
        QStringLiteral("Noto Sans Gurmukhi"), QStringLiteral("Noto Sans Gujarati"), QStringLiteral("Noto Sans Oriya"),
        QStringLiteral("Noto Sans Tamil"), QStringLiteral("Noto Sans Telugu"), QStringLiteral("Noto Sans Kannada"),
        QStringLiteral("Noto Sans Malayalam") };
}

void ReaderFont::apply()
{
    static const bool told = [] {
        // A weak alias: the language a run needs outranks the order of the preferred families.
        QByteArray rules = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
                           "<alias binding=\"weak\"><family>"
            + family.toUtf8() + "</family><prefer>";
        for (const QString& name : preferredFamilies())
            rules += "<family>" + name.toUtf8() + "</family>";
        rules += "</prefer><default><family>sans-serif</family></default></alias></fontconfig>";
        if (!FcInit())
            return false;
        return FcConfigParseAndLoadFromMemory(
                   FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rules.constData()), FcFalse)
            == FcTrue;
    }();
    QFont font = QGuiApplication::font();
    // Without the alias (no font configuration), Noto Sans is named itself.
    font.setFamilies({ told ? family : QStringLiteral("Noto Sans") });
    QGuiApplication::setFont(font);
}
