#pragma once

// Helpers shared by the record conversions and the local document readers: reading typed members
// of a decoded JSON object and describing a type mismatch in one plain form.

#include "content_error.h"
#include "json_value.h"

#include <QStringList>

namespace JsonFields {

// "<name> should be <expected> but is <found>", e.g. "\"slokano\" should be text but is a whole number".
QString mismatch(const QString& name, const QString& expected, const QString& found);
// How a value reads in such a description: "a list", "an object", "text", "a whole number", ...
QString describe(const JsonValue& value);
// A member name as it stands in descriptions: the key in double quotes.
QString key(const QString& name);
[[noreturn]] void throwMismatch(const QString& name, const QString& expected, const QString& found);

// The expected kinds, as descriptions read them.
inline const QString aList = QStringLiteral("a list");
inline const QString anObject = QStringLiteral("an object");
inline const QString text = QStringLiteral("text");

// Fails unless `json` is an object; `name` names what was expected there, e.g. "a book".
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
