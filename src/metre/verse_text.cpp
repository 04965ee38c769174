#include "verse_text.h"

QString VerseText::toDevanagari(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}
