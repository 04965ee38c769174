#include "json_value.h"

#include "content_error.h"
#include "json_dom.h"

#include <QVariantList>
#include <QVariantMap>
#include <charconv>
#include <limits>
#include <new>

static_assert(
    JsonValue::parsePadding >= qsizetype(simdjson::SIMDJSON_PADDING), "the reserved padding must cover the parser's");

// ---------------------------------------------------------------------------------------------
// Construction and access

JsonValue JsonValue::fromBool(bool value)
{
    JsonValue v;
    v._type = Type::Bool;
    v._bool = value;
    return v;
}

JsonValue JsonValue::fromInt(qint64 value)
{
    JsonValue v;
    v._type = Type::Int;
    v._int = value;
    return v;
}

JsonValue JsonValue::fromUInt(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return fromInt(qint64(value));
    return fromNumberText(QString::number(value), double(value));
}

JsonValue JsonValue::fromNumberText(const QString& literal, double value)
{
    JsonValue v = fromDouble(value);
    v._string = std::make_shared<const QString>(literal);
    return v;
}

JsonValue JsonValue::fromDouble(double value)
{
    JsonValue v;
    v._type = Type::Double;
    v._double = value;
    return v;
}

JsonValue JsonValue::fromString(const QString& value)
{
    JsonValue v;
    v._type = Type::String;
    v._string = std::make_shared<const QString>(value);
    return v;
}

JsonValue JsonValue::fromArray(QList<JsonValue> elements)
{
    JsonValue v;
    v._type = Type::Array;
    v._array = std::make_shared<const QList<JsonValue>>(std::move(elements));
    return v;
}

JsonValue JsonValue::fromObject(std::vector<Member> members)
{
    JsonValue v;
    v._type = Type::Object;
    v._object = std::make_shared<const std::vector<Member>>(std::move(members));
    return v;
}

QString JsonValue::toString() const { return _type == Type::String ? *_string : QString(); }

const QList<JsonValue>& JsonValue::elements() const
{
    static const QList<JsonValue> none;
    return _type == Type::Array ? *_array : none;
}

qsizetype JsonValue::size() const
{
    if (_type == Type::Array)
        return _array->size();
    if (_type == Type::Object)
        return qsizetype(_object->size());
    return 0;
}

const std::vector<JsonValue::Member>& JsonValue::members() const
{
    static const std::vector<Member> none;
    return _type == Type::Object ? *_object : none;
}

bool JsonValue::contains(const QString& key) const
{
    for (const Member& m : members()) {
        if (m.first == key)
            return true;
    }
    return false;
}

JsonValue JsonValue::value(const QString& key) const
{
    const std::vector<Member>& ms = members();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Text forms


static void appendQuoted(QString& out, const QString& s)
{
    out += QLatin1Char('"');
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

static void appendJson(QString& out, const JsonValue& v)
{
    switch (v.type()) {
    case JsonValue::Type::Null:
        out += QLatin1String("null");
        break;
    case JsonValue::Type::Bool:
        out += v.toBool() ? QLatin1String("true") : QLatin1String("false");
        break;
    case JsonValue::Type::Int:
        out += QString::number(v.toInt());
        break;
    case JsonValue::Type::Double:
        out += v.textForm();
        break;
    case JsonValue::Type::String:
        appendQuoted(out, v.toString());
        break;
    case JsonValue::Type::Array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const JsonValue& e : v.elements()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            appendJson(out, e);
        }
        out += QLatin1Char(']');
        break;
    }
    case JsonValue::Type::Object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const JsonValue::Member& m : v.members()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            appendQuoted(out, m.first);
            out += QLatin1Char(':');
            appendJson(out, m.second);
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

QString JsonValue::toJsonText() const
{
    QString out;
    appendJson(out, *this);
    return out;
}

QString JsonValue::textForm() const
{
    switch (_type) {
    case Type::String:
        return *_string;
    case Type::Int:
        return QString::number(_int);
    case Type::Null:
        return QStringLiteral("null");
    case Type::Double:
        return _string ? *_string : JsonDom::formatDouble(_double);
    default:
        return toJsonText();
    }
}

QVariant JsonValue::toVariant() const
{
    switch (_type) {
    case Type::Null:
        return QVariant::fromValue(nullptr);
    case Type::Bool:
        return QVariant(_bool);
    case Type::Int:
        return QVariant(_int);
    case Type::Double:
        return QVariant(_double);
    case Type::String:
        return QVariant(*_string);
    case Type::Array: {
        QVariantList list;
        list.reserve(_array->size());
        for (const JsonValue& e : *_array)
            list.append(e.toVariant());
        return list;
    }
    case Type::Object: {
        QVariantMap map;
        for (const Member& m : *_object)
            map.insert(m.first, m.second.toVariant());
        return map;
    }
    }
    return {};
}

bool JsonValue::operator==(const JsonValue& other) const
{
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::Null:
        return true;
    case Type::Bool:
        return _bool == other._bool;
    case Type::Int:
        return _int == other._int;
    case Type::Double:
        if (_string || other._string) // numbers kept with their digits are equal when the digits are
            return _string && other._string && *_string == *other._string;
        return _double == other._double;
    case Type::String:
        return *_string == *other._string;
    case Type::Array:
        return _array == other._array || *_array == *other._array;
    case Type::Object:
        return _object == other._object || *_object == *other._object;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Parsing

void JsonValue::reservePadding(QByteArray& utf8)
{
    const qsizetype n = utf8.size();
    utf8.reserve(n + parsePadding);
    // Give the padding defined contents: the parser may read it.
    utf8.resize(n + parsePadding, '\0');
    utf8.resize(n);
}

JsonValue JsonValue::parse(const QByteArray& utf8, const QString& document)
{
    try {
        JsonDom::ValueBudget budget { maxValues, maxValues, document };
        return JsonDom::toValue(JsonDom::parse(utf8, document, maxValues), budget);
    } catch (const std::bad_alloc&) {
        throw ContentError::exception(JsonDom::outOfMemoryMessage(document));
    }
}

