// The HTML character reference decoder: any text decodes, never grows, and agrees with a plain
// (slow) reading of the same rules on short inputs.
#include "content/entity_decoder.h"
#include "content/html_entities_table.h"
#include "fuzz_input.h"

#include <cstdlib>

namespace {

char32_t numericValue(const QString& text, qsizetype& i, bool& found)
{
    // text[i] == '&', text[i + 1] == '#'
    qsizetype j = i + 2;
    const bool hex = j < text.size() && (text[j] == u'x' || text[j] == u'X');
    if (hex)
        ++j;
    const qsizetype start = j;
    quint64 value = 0;
    while (j < text.size()) {
        const char16_t c = text[j].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            break;
        value = value * (hex ? 16 : 10) + d;
        if (value > 0x10FFFF)
            value = 0x110000;
        ++j;
    }
    found = j > start;
    if (!found)
        return 0;
    if (j < text.size() && text[j] == u';')
        ++j;
    i = j;
    return char32_t(value);
}

QString slowDecode(const QString& text)
{
    static const char16_t c1[32] = { 0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178 };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'&') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'#') {
            bool found = false;
            qsizetype next = i;
            const char32_t v = numericValue(text, next, found);
            if (!found) {
                out += text[i++];
                continue;
            }
            if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
                out += QChar(0xFFFD);
            else if (v >= 0x80 && v <= 0x9F)
                out += QChar(c1[v - 0x80]);
            else
                out += QString::fromUcs4(&v, 1);
            i = next;
            continue;
        }
        // The longest table name that the text continues with.
        const HtmlNamedReference* best = nullptr;
        for (const HtmlNamedReference& entry : htmlNamedReferences) {
            if (best && entry.nameLength <= best->nameLength)
                continue;
            if (QStringView(text).sliced(i + 1).startsWith(QLatin1String(entry.name, entry.nameLength)))
                best = &entry;
        }
        if (!best) {
            out += text[i++];
            continue;
        }
        out += QString(reinterpret_cast<const QChar*>(best->text), best->textLength);
        i += 1 + best->nameLength;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzText(data, size);
    const QString decoded = EntityDecoder().convert(text);
    if (decoded.size() > text.size())
        std::abort(); // no reference is shorter than its characters
    if (!text.contains(u'&') && decoded != text)
        std::abort();
    if (text.size() <= 512 && decoded != slowDecode(text))
        std::abort();
    return 0;
}
