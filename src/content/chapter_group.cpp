#include "chapter_group.h"

#include "json_fields.h"

ChapterGroup ChapterGroup::fromJson(const JsonValue& json)
{
    JsonFields::requireObject(json, QStringLiteral("a section"));
    ChapterGroup group;
    group.part = JsonFields::optionalString(json, QStringLiteral("part"), QString(""));
    const QString chapters = QStringLiteral("chapters");
    group.chapters = JsonFields::stringElements(JsonFields::requiredArray(json, chapters), chapters);
    return group;
}
