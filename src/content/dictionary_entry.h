#pragma once

#include "json_value.h"

struct DictionaryEntry {
    QString word;
    QString dict;
    QString meaning;
    // Shown as its dictionary wrote it, a single plain line included: the entry comes from a
    // dictionary in a standard format, not from one written for this reader.
    bool asWritten = false;

    static DictionaryEntry fromJson(const JsonValue& json);
};
