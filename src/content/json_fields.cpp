#include "json_fields.h"

namespace {

// The description of a member that may be absent.
QString describeMember(const JsonValue& object, const QString& name)
{
    return object.contains(name) ? JsonFields::describe(object.value(name)) : QStringLiteral("missing");
}

}

QString JsonFields::mismatch(const QString& name, const QString& expected, const QString& found)
{
    return QStringLiteral("%1 should be %2 but is %3").arg(name, expected, found);
}

QString JsonFields::describe(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
        return QStringLiteral("null");
    case JsonValue::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Type::Int:
        return QStringLiteral("a whole number");
    case JsonValue::Type::Double:
        return QStringLiteral("a number");
    case JsonValue::Type::String:
        return text;
    case JsonValue::Type::Array:
        return aList;
    case JsonValue::Type::Object:
        return anObject;
    }
    return {};
}

QString JsonFields::key(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

void JsonFields::throwMismatch(const QString& name, const QString& expected, const QString& found)
{
    throw ContentError::typeError(mismatch(name, expected, found));
}

void JsonFields::requireObject(const JsonValue& json, const QString& name)
{
    if (!json.isObject())
        throwMismatch(name, anObject, describe(json));
}

QString JsonFields::optionalString(const JsonValue& object, const QString& name, const QString& fallback)
{
    const JsonValue v = object.value(name);
    if (v.isNull())
        return fallback;
    if (!v.isString())
        throwMismatch(key(name), text, describe(v));
    return v.toString();
}

QString JsonFields::requiredString(const JsonValue& object, const QString& name)
{
    const JsonValue v = object.value(name);
    if (!v.isString())
        throwMismatch(key(name), text, describeMember(object, name));
    return v.toString();
}

const QList<JsonValue>& JsonFields::requiredArray(const JsonValue& object, const QString& name)
{
    // Find the member in place so that the returned reference stays valid with the object.
    const std::vector<JsonValue::Member>& ms = object.members();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) {
        if (it->first == name) {
            if (!it->second.isArray())
                throwMismatch(key(name), aList, describe(it->second));
            return it->second.elements();
        }
    }
    throwMismatch(key(name), aList, QStringLiteral("missing"));
}

QStringList JsonFields::stringElements(const QList<JsonValue>& elements, const QString& name)
{
    QStringList out;
    out.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements[i].isString())
            throwMismatch(QStringLiteral("element %1 of %2").arg(i).arg(key(name)), text, describe(elements[i]));
        out.append(elements[i].toString());
    }
    return out;
}
