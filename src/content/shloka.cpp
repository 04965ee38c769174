#include "shloka.h"

#include "json_fields.h"

Shloka Shloka::fromJson(const JsonValue& json)
{
    JsonFields::requireObject(json, QStringLiteral("a verse"));
    Shloka shloka;

    // The lines: "spart" split at every "#" (empty pieces kept); "sparts" only when "spart" is absent.
    const JsonValue spart = json.value(QStringLiteral("spart"));
    if (spart.isString()) {
        shloka.sparts = spart.toString().split(QLatin1Char('#'), Qt::KeepEmptyParts);
    } else if (!spart.isNull()) {
        JsonFields::throwMismatch(JsonFields::key(QStringLiteral("spart")), JsonFields::text, JsonFields::describe(spart));
    } else {
        const QString key = QStringLiteral("sparts");
        const JsonValue sparts = json.value(key);
        if (sparts.isArray())
            shloka.sparts = JsonFields::stringElements(sparts.elements(), key);
        else if (!sparts.isNull())
            JsonFields::throwMismatch(JsonFields::key(key), JsonFields::aList, JsonFields::describe(sparts));
    }

    // Keys that are only type-checked.
    JsonFields::optionalString(json, QStringLiteral("_id"));
    JsonFields::requiredString(json, QStringLiteral("chaptno"));
    shloka.slokano = JsonFields::requiredString(json, QStringLiteral("slokano"));
    for (const char* key : { "spart1", "spart2", "book", "part1", "part2" })
        JsonFields::optionalString(json, QLatin1String(key));
    return shloka;
}
