#pragma once

#include "chapter_group.h"
#include <QList>

struct Part {
    QString part; // "" when the document gives none
    QList<ChapterGroup> part2;

    static Part fromJson(const JsonValue& json);
};
