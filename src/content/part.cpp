#include "part.h"

#include "json_fields.h"

Part Part::fromJson(const JsonValue& json)
{
    JsonFields::requireObject(json, QStringLiteral("a part"));
    Part part;
    part.part = JsonFields::optionalString(json, QStringLiteral("part"), QString(""));
    for (const JsonValue& group : JsonFields::requiredArray(json, QStringLiteral("part2")))
        part.part2.append(ChapterGroup::fromJson(group));
    return part;
}
