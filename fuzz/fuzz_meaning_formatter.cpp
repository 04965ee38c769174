// The meaning formatter: any text formats, and the result has the shape the pages rely on.
#include "content/meaning_formatter.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString meaning = fuzzText(data, size);
    const QString formatted = MeaningFormatter::parseMeaning(meaning);
    if (formatted.isEmpty())
        return 0;
    // Trimmed at both ends and begins with the piece marker.
    if (MeaningFormatter::isWhiteSpace(formatted.front().unicode())
        || MeaningFormatter::isWhiteSpace(formatted.back().unicode()))
        std::abort();
    if (!formatted.startsWith(QString::fromUtf8("\U0001F539 ")))
        std::abort();
    // Every ";" and "|" (decoded ones included) has become a bullet line, and the text is split
    // at every run of two or more "-".
    if (formatted.contains(u';') || formatted.contains(u'|') || formatted.contains(QLatin1String("--")))
        std::abort();
    return 0;
}
