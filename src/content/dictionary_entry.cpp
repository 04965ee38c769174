#include "dictionary_entry.h"

#include "json_fields.h"

DictionaryEntry DictionaryEntry::fromJson(const JsonValue& json)
{
    JsonFields::requireObject(json, QStringLiteral("a dictionary entry"));
    DictionaryEntry entry;
    entry.word = JsonFields::optionalString(json, QStringLiteral("Word"), QString(""));
    entry.dict = JsonFields::optionalString(json, QStringLiteral("DICT"), QString(""));
    entry.meaning = JsonFields::optionalString(json, QStringLiteral("Meaning"), QString(""));
    return entry;
}
