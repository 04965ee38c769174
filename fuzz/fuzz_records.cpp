// The record conversions: any bytes either fail with a ContentError or give a value that converts
// (or fails to convert) to every record without harm, and that reads back from its own JSON text.
#include "content/book.h"
#include "content/content_error.h"
#include "content/dictionary_entry.h"
#include "content/json_value.h"
#include "content/shloka.h"

#include <cstdlib>

namespace {

void convert(const JsonValue& value)
{
    try {
        (void)Book::fromJson(value);
    } catch (const ContentError&) {
    }
    try {
        (void)Shloka::fromJson(value);
    } catch (const ContentError&) {
    }
    try {
        (void)DictionaryEntry::fromJson(value);
    } catch (const ContentError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    JsonValue value;
    try {
        value = JsonValue::parse(bytes);
    } catch (const ContentError&) {
        return 0;
    }
    convert(value);
    if (value.isArray()) {
        for (const JsonValue& element : value.elements())
            convert(element);
    }
    (void)value.textForm();
    (void)value.toVariant();
    // Its own JSON text reads back as the same value.
    JsonValue again;
    try {
        again = JsonValue::parse(value.toJsonText().toUtf8());
    } catch (const ContentError&) {
        std::abort();
    }
    if (!(again == value))
        std::abort();
    return 0;
}
