/*
 * Converts one JSON object into a Book: "book" must be a string, and each element of "part1" goes
 * through Part::fromJson.
 */
#include "book.h"

#include "json_fields.h"

Book Book::fromJson(const JsonValue& json)
{
    JsonFields::requireObject(json, QStringLiteral("a book"));
    Book book;
    book.book = JsonFields::requiredString(json, QStringLiteral("book"));
    for (const JsonValue& part : JsonFields::requiredArray(json, QStringLiteral("part1")))
        book.part1.append(Part::fromJson(part));
    return book;
}
