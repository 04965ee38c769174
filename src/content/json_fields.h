#pragma once

// Helpers shared by the record conversions and the local document readers: reading typed members
// of a decoded JSON object and describing a type mismatch in one common form.

#include "content_error.h"
#include "json_value.h"

#include <QStringList>

namespace JsonFields {

// "type '<actual>' is not a subtype of type '<expected>' of '<name>'"
QString mismatch(const QString& actualType, const QString& expectedType, const QString& name);
[[noreturn]] void throwMismatch(const JsonValue& actual, const QString& expectedType, const QString& name);

// Fails unless `json` is an object; `name` names what was expected (a record or a key).
void requireObject(const JsonValue& json, const QString& name);

// A string member; absent and null alike give `fallback`; any other type fails.
QString optionalString(const JsonValue& object, const QString& key, const QString& fallback = QString());
// A string member that must be present (not null).
QString requiredString(const JsonValue& object, const QString& key);
// A member that must be an array (not null); its elements are returned unchecked.
const QList<JsonValue>& requiredArray(const JsonValue& object, const QString& key);
// Checks that every element of `elements` is a string; `key` names the array.
QStringList stringElements(const QList<JsonValue>& elements, const QString& key);

}
