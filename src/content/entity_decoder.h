#pragma once

#include <QString>

// Replaces HTML character references in a text the way an HTML5 parser does in text content.
//
// - Named references: the full HTML5 table, case-sensitive, longest matching name wins; the
//   legacy names (for example "amp", "lt", "eacute") also match without their ";", so
//   "&ampx" gives "&x" and "&notit;" gives "¬it;".
// - Numeric references: "&#" followed by decimal digits, or "&#x"/"&#X" followed by hexadecimal
//   digits. The closing ";" is optional, as in HTML5 ("&#65B" gives "AB"); when present it is
//   consumed. Zero, surrogates (U+D800..U+DFFF) and values beyond U+10FFFF give U+FFFD;
//   0x80..0x9F give their windows-1252 characters (0x81, 0x8D, 0x8F, 0x90, 0x9D stay as they
//   are). "&#" or "&#x" without a digit is copied unchanged.
// - Everything else, an "&" that begins no reference included, is copied unchanged.
//
// The text is scanned once from the start and a replacement is never scanned again. Time is
// linear in the length of the text for any input.
class EntityDecoder {
public:
    QString convert(const QString& text) const;
};
