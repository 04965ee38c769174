#include "verse_text.h"

#include "script/transliteration_engine.h"

QString VerseText::toDevanagari(const QString& text)
{
    // Devanagari passes as it is; Latin text is read in the scheme it is recognised to be in, and an
    // Indic script is read back letter for letter.
    return TransliterationEngine::toDevanagari(text, QStringLiteral("auto")).normalized(QString::NormalizationForm_C);
}
