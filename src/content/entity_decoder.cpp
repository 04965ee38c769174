#include "entity_decoder.h"

#include "html_entities_table.h"

#include <algorithm>
#include <string_view>

namespace {

bool isAsciiAlnum(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

const HtmlNamedReference* findName(std::string_view name)
{
    const HtmlNamedReference* begin = htmlNamedReferences;
    const HtmlNamedReference* end = htmlNamedReferences + htmlNamedReferenceCount;
    const auto* it = std::lower_bound(begin, end, name, [](const HtmlNamedReference& entry, std::string_view key) {
        return std::string_view(entry.name, entry.nameLength) < key;
    });
    if (it != end && std::string_view(it->name, it->nameLength) == name)
        return it;
    return nullptr;
}

// The windows-1252 characters that HTML5 substitutes for numeric references 0x80..0x9F
// (0 where the code point stays as it is).
constexpr char16_t c1Replacements[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, //
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178, //
};

// The characters of one reference: at most two UTF-16 code units.
struct Replacement {
    char16_t units[2] = {};
    qsizetype length = 0;
};

Replacement fromCodePoint(char32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return { { 0xFFFD }, 1 };
    if (value >= 0x80 && value <= 0x9F && c1Replacements[value - 0x80] != 0)
        return { { c1Replacements[value - 0x80] }, 1 };
    if (value >= 0x10000) {
        const char32_t v = value - 0x10000;
        return { { char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF)) }, 2 };
    }
    return { { char16_t(value) }, 1 };
}

// A numeric reference starting at s[i] == '&', s[i + 1] == '#'. Returns the number of
// characters consumed (0 when there is no digit) and sets the replacement.
qsizetype decodeNumeric(const char16_t* s, qsizetype n, qsizetype i, Replacement& out)
{
    qsizetype j = i + 2;
    const bool hex = j < n && (s[j] == u'x' || s[j] == u'X');
    if (hex)
        ++j;
    const int base = hex ? 16 : 10;
    const qsizetype digitsStart = j;
    char32_t value = 0;
    for (; j < n; ++j) {
        const int digit = hex ? hexDigitValue(s[j]) : (s[j] >= u'0' && s[j] <= u'9' ? s[j] - u'0' : -1);
        if (digit < 0)
            break;
        // Saturate just beyond the Unicode range: every larger value decodes alike.
        value = std::min<char32_t>(value * base + digit, 0x110000);
    }
    if (j == digitsStart)
        return 0;
    if (j < n && s[j] == u';')
        ++j;
    out = fromCodePoint(value);
    return j - i;
}

// A named reference starting at s[i] == '&'. Returns the number of characters consumed
// (0 when no name matches) and sets the replacement.
qsizetype decodeNamed(const char16_t* s, qsizetype n, qsizetype i, Replacement& out)
{
    // Names are ASCII letters and digits, optionally followed by ";". No name is longer than
    // htmlNamedReferenceMaxLength, so the lookahead is bounded.
    constexpr qsizetype maxAlnum = qsizetype(htmlNamedReferenceMaxLength) - 1;
    char name[htmlNamedReferenceMaxLength + 1];
    qsizetype run = 0;
    while (run <= maxAlnum && i + 1 + run < n && isAsciiAlnum(s[i + 1 + run])) {
        name[run] = char(s[i + 1 + run]);
        ++run;
    }
    if (run == 0)
        return 0;
    const HtmlNamedReference* found = nullptr;
    qsizetype consumed = 0;
    if (run <= maxAlnum && i + 1 + run < n && s[i + 1 + run] == u';') {
        name[run] = ';';
        found = findName(std::string_view(name, size_t(run + 1)));
        consumed = run + 2;
    }
    // Otherwise the longest legacy name (one without ";") that is a prefix of the run.
    for (qsizetype k = std::min(run, maxAlnum); !found && k > 0; --k) {
        found = findName(std::string_view(name, size_t(k)));
        consumed = k + 1;
    }
    if (!found)
        return 0;
    out.length = found->textLength;
    std::copy_n(found->text, found->textLength, out.units);
    return consumed;
}

} // namespace

QString EntityDecoder::convert(const QString& text) const
{
    qsizetype i = text.indexOf(QLatin1Char('&'));
    if (i < 0)
        return text;
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QString out; // allocated at the first reference
    qsizetype copied = 0;
    while (i < n) {
        if (s[i] != u'&') {
            ++i;
            continue;
        }
        Replacement replacement;
        const qsizetype consumed = (i + 1 < n && s[i + 1] == u'#') ? decodeNumeric(s, n, i, replacement)
                                                                  : decodeNamed(s, n, i, replacement);
        if (consumed == 0) {
            ++i;
            continue;
        }
        if (copied == 0)
            out.reserve(n);
        out.append(text.constData() + copied, i - copied);
        out.append(reinterpret_cast<const QChar*>(replacement.units), replacement.length);
        i += consumed;
        copied = i;
    }
    if (copied == 0)
        return text; // no reference: the text as it is, without a copy
    out.append(text.constData() + copied, n - copied);
    return out;
}
