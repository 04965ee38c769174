#pragma once

#include "part.h"

struct Book {
    QString book;
    QList<Part> part1;
    bool userLibrary = false; // a book of the user's own library, not of the site (never read from JSON)

    static Book fromJson(const JsonValue& json);
};
