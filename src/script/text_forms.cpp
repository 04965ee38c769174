/*
 * Converts text to NFC or NFD through ICU's normalizers. If ICU cannot supply a normalizer or
 * fails to normalize, it falls back to QString::normalized. Both public functions share one
 * helper.
 */
#include "text_forms.h"

#include <unicode/normalizer2.h>

namespace {

QString normalized(const QString& text, bool compose)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form
        = compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text.normalized(compose ? QString::NormalizationForm_C : QString::NormalizationForm_D);
    // Aliases the QString's UTF-16 buffer read-only, so neither the check nor the input to
    // normalize copies anything; text must outlive in.
    const icu::UnicodeString in(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    if (form->isNormalized(in, status) && U_SUCCESS(status))
        return text;
    status = U_ZERO_ERROR;
    const icu::UnicodeString out = form->normalize(in, status);
    if (U_FAILURE(status))
        return text.normalized(compose ? QString::NormalizationForm_C : QString::NormalizationForm_D);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace

QString TextForms::composed(const QString& text) { return normalized(text, true); }

QString TextForms::decomposed(const QString& text) { return normalized(text, false); }
