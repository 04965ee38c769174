#pragma once

#include "json_value.h"

struct DictionaryEntry {
    QString word;
    QString dict;
    QString meaning;

    static DictionaryEntry fromJson(const JsonValue& json);
};
