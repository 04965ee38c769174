#pragma once

#include "part.h"

struct Book {
    QString book;
    QList<Part> part1;

    static Book fromJson(const JsonValue& json);
};
