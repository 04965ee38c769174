#pragma once

// The one long-lived DOM parser of this thread and the bridge from its elements to JsonValue.
// Elements returned by parse() stay valid until the next parse on the same thread.

#include "json_value.h"

#include <simdjson.h>
#include <string_view>

namespace JsonDom {

// Parses and validates the whole document. Reads the bytes in place when the array already has the
// parser's padding allocated after its data (see JsonValue::reservePadding), otherwise the parser
// works on one padded copy. Throws ContentError::platform("FormatException: ...") on failure.
simdjson::dom::element parse(const QByteArray& utf8);

// Converts one element (and everything below it) to a JsonValue. Recursion is bounded by the
// parser's depth limit.
JsonValue toValue(simdjson::dom::element element);

// Shortest round-trip form of a double; always shows that it is not an integer ("3.0", "1e+21").
QString formatDouble(double value);

// Whether the text form of `object[key]` (string itself, integer digits, "null" for absent or null,
// JSON text otherwise) equals `target` (UTF-8). A repeated key: the last one counts.
bool textFormEquals(simdjson::dom::object object, std::string_view key, std::string_view target);

// The type name used in error descriptions, matching JsonValue::typeName.
QString typeName(simdjson::dom::element element);

}
