#pragma once

// The one long-lived DOM parser of this thread and the bridge from its elements to JsonValue.
// Elements returned by parse() stay valid until the next parse on the same thread.

#include "json_value.h"

#include <simdjson.h>
#include <string_view>
#include <vector>

namespace JsonDom {

// The most values a document parsed for filtering may hold: a 75 MB analysis file holds about two
// million; this bounds the parser's memory near 600 MB whatever the body.
constexpr qsizetype maxParsedValues = 32'000'000;

// Parses and validates the whole document. Reads the bytes in place when the array already has the
// parser's padding allocated after its data (see JsonValue::reservePadding), otherwise the parser
// works on one padded copy. On failure throws ContentError::platform with
// "<document> is not valid JSON: <reason> at byte <n>" (the position when it can be told), where
// `document` names the document, e.g. "The verses document http://host/.../slokas.json".
//
// A document holding more than maxValues values (arrays, objects and scalars) fails with
// ContentError::exception tooManyValuesMessage. They are counted from the structural characters the
// parser finds first (4 bytes each), before it builds its record of the values: that record needs 8
// to 16 bytes for each value, so a dense body ("[0,0,0,...]") would need ten times its size. The
// parser running out of memory fails the same way, in plain words.
simdjson::dom::element parse(const QByteArray& utf8, const QString& document = QStringLiteral("The document"),
    qsizetype maxValues = maxParsedValues);
// "<document> is too large to read: it holds more than <max> values"
QString tooManyValuesMessage(const QString& document, qsizetype maxValues);
// "Not enough memory to read <document>"
QString outOfMemoryMessage(const QString& document);

// Memory the parser holds for documents, counted in document bytes it can take without growing.
qsizetype parserCapacity();
// Gives back the parser's memory when it was sized for documents larger than `keepBytes`, and
// returns freed heap to the system where the C library allows it. Elements of an earlier parse
// are invalid afterwards.
void releaseMemory(qsizetype keepBytes);

// Converts one element (and everything below it) to a JsonValue. Recursion is bounded by the
// parser's depth limit.
JsonValue toValue(simdjson::dom::element element);
// The same within a budget of values, shared by the conversions of one document: each value
// converted takes one; when none is left it fails with tooManyValuesMessage(document, maxValues).
struct ValueBudget {
    qsizetype left;
    qsizetype maxValues;
    QString document;
};
JsonValue toValue(simdjson::dom::element element, ValueBudget& budget);

// Shortest round-trip form of a double; always shows that it is not an integer ("3.0", "1e+21").
QString formatDouble(double value);

// Whether the text form of `object[key]` (string itself, integer digits, "null" for absent or null,
// JSON text otherwise) equals `target` (UTF-8). A repeated key: the last one counts.
bool textFormEquals(simdjson::dom::object object, std::string_view key, std::string_view target);
// Both at once, in one pass over the object's fields (two different keys).
bool textFormsEqual(simdjson::dom::object object, std::string_view firstKey, std::string_view firstTarget,
    std::string_view secondKey, std::string_view secondTarget);

// Where each element of the top-level array of the last document parsed on this thread lies in its
// bytes: offset of its first byte and its length, in document order, for containers only (objects
// and arrays; an element that is neither gets offset -1). Read from the parser's own record of the
// document's structure, so it costs one pass over that record and no second reading of the text.
struct Span {
    qint64 offset = -1;
    qint64 length = 0;
};
std::vector<Span> topLevelSpans(const QByteArray& utf8);

// The text form of `object[key]` as textFormEquals compares it (UTF-8).
QByteArray textForm(simdjson::dom::object object, std::string_view key);
// Both text forms in one pass over the object's fields (two different keys). A string's text form
// is given without a copy: it is valid until the next parse on this thread.
void textForms(simdjson::dom::object object, std::string_view firstKey, std::string_view secondKey, QByteArray* first,
    QByteArray* second);

// How an element reads in a type mismatch description (see JsonFields::describe).
QString describe(simdjson::dom::element element);

}
