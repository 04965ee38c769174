#include "json_value.h"

#include "content_error.h"
#include "json_dom.h"
#include "json_fields.h"

#include <QVariantList>
#include <QVariantMap>
#include <charconv>
#include <limits>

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
    return fromDouble(double(value));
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

QString JsonDom::formatDouble(double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QStringLiteral("NaN");
    std::string_view text(buf, size_t(end - buf));
    QString out = QString::fromLatin1(text.data(), qsizetype(text.size()));
    if (text.find_first_of(".eni") == std::string_view::npos)
        out += QStringLiteral(".0");
    return out;
}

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
        out += JsonDom::formatDouble(v.toDouble());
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
    default:
        return toJsonText();
    }
}

QString JsonValue::typeName() const
{
    switch (_type) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return QStringLiteral("bool");
    case Type::Int:
        return QStringLiteral("int");
    case Type::Double:
        return QStringLiteral("double");
    case Type::String:
        return QStringLiteral("String");
    case Type::Array:
        return QStringLiteral("List");
    case Type::Object:
        return QStringLiteral("Map");
    }
    return {};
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

static QString describe(simdjson::error_code code)
{
    using namespace simdjson;
    switch (code) {
    case EMPTY:
        return QStringLiteral("Unexpected end of input (empty document)");
    case UTF8_ERROR:
        return QStringLiteral("Invalid UTF-8 sequence");
    case UNCLOSED_STRING:
        return QStringLiteral("Unterminated string");
    case UNESCAPED_CHARS:
        return QStringLiteral("Control character in string");
    case STRING_ERROR:
        return QStringLiteral("Invalid string escape");
    // The parser reports integers beyond 64 bits as invalid numbers too.
    case NUMBER_ERROR:
        return QStringLiteral("Invalid number or integer beyond 64 bits");
    case T_ATOM_ERROR:
    case F_ATOM_ERROR:
    case N_ATOM_ERROR:
        return QStringLiteral("Invalid literal");
    case TAPE_ERROR:
        return QStringLiteral(
            "Malformed structure (unexpected character, misplaced comma or colon, or unclosed array or object)");
    case DEPTH_ERROR:
        return QStringLiteral("Nesting deeper than %1 levels").arg(JsonValue::maxDepth);
    case CAPACITY:
        return QStringLiteral("Document too large");
    case MEMALLOC:
        return QStringLiteral("Out of memory");
    default:
        return QString::fromUtf8(error_message(code));
    }
}

static simdjson::dom::parser& threadParser()
{
    thread_local simdjson::dom::parser parser;
    thread_local bool ready = false;
    if (!ready) {
        if (parser.allocate(4096, size_t(JsonValue::maxDepth)) != simdjson::SUCCESS)
            throw ContentError::platform(QStringLiteral("FormatException: ") + describe(simdjson::MEMALLOC));
        ready = true;
    }
    return parser;
}

simdjson::dom::element JsonDom::parse(const QByteArray& utf8)
{
    simdjson::dom::parser& parser = threadParser();
    // The padding check only reads the array's allocation bookkeeping.
    const qsizetype spare = const_cast<QByteArray&>(utf8).data_ptr().freeSpaceAtEnd();
    const bool inPlace = spare >= qsizetype(simdjson::SIMDJSON_PADDING);
    simdjson::dom::element root;
    const simdjson::error_code error
        = parser.parse(utf8.constData(), size_t(utf8.size()), /*realloc_if_needed=*/!inPlace).get(root);
    if (error != simdjson::SUCCESS)
        throw ContentError::platform(QStringLiteral("FormatException: ") + describe(error)
            + QStringLiteral(" (in a document of %1 bytes)").arg(utf8.size()));
    return root;
}

JsonValue JsonDom::toValue(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return {};
    case element_type::BOOL:
        return JsonValue::fromBool(bool(element.get_bool().value_unsafe()));
    case element_type::INT64:
        return JsonValue::fromInt(element.get_int64().value_unsafe());
    case element_type::UINT64:
        return JsonValue::fromUInt(element.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return JsonValue::fromDouble(element.get_double().value_unsafe());
    case element_type::STRING: {
        std::string_view s = element.get_string().value_unsafe();
        return JsonValue::fromString(QString::fromUtf8(s.data(), qsizetype(s.size())));
    }
    case element_type::ARRAY: {
        simdjson::dom::array array = element.get_array().value_unsafe();
        QList<JsonValue> elements;
        elements.reserve(qsizetype(array.size()));
        for (simdjson::dom::element e : array)
            elements.append(toValue(e));
        return JsonValue::fromArray(std::move(elements));
    }
    case element_type::OBJECT: {
        simdjson::dom::object object = element.get_object().value_unsafe();
        std::vector<JsonValue::Member> members;
        members.reserve(object.size());
        for (simdjson::dom::key_value_pair field : object)
            members.emplace_back(
                QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), toValue(field.value));
        return JsonValue::fromObject(std::move(members));
    }
    }
    return {};
}

QString JsonDom::typeName(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return QStringLiteral("null");
    case element_type::BOOL:
        return QStringLiteral("bool");
    case element_type::INT64:
    case element_type::UINT64:
        return element.is_int64() ? QStringLiteral("int") : QStringLiteral("double");
    case element_type::DOUBLE:
        return QStringLiteral("double");
    case element_type::STRING:
        return QStringLiteral("String");
    case element_type::ARRAY:
        return QStringLiteral("List");
    case element_type::OBJECT:
        return QStringLiteral("Map");
    }
    return {};
}

bool JsonDom::textFormEquals(simdjson::dom::object object, std::string_view key, std::string_view target)
{
    using simdjson::dom::element_type;
    simdjson::dom::element found;
    bool present = false;
    for (simdjson::dom::key_value_pair field : object) {
        if (field.key == key) {
            found = field.value;
            present = true;
        }
    }
    if (!present)
        return target == "null";
    char digits[32];
    switch (found.type()) {
    case element_type::STRING:
        return found.get_string().value_unsafe() == target;
    case element_type::NULL_VALUE:
        return target == "null";
    case element_type::INT64: {
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, found.get_int64().value_unsafe());
        return std::string_view(digits, size_t(end - digits)) == target;
    }
    default: {
        // Rare forms (bool, double, containers, integers beyond qint64): through the general text form.
        const QByteArray text = toValue(found).textForm().toUtf8();
        return std::string_view(text.constData(), size_t(text.size())) == target;
    }
    }
}

JsonValue JsonValue::parse(const QByteArray& utf8) { return JsonDom::toValue(JsonDom::parse(utf8)); }

// ---------------------------------------------------------------------------------------------
// Typed members of decoded objects

QString JsonFields::mismatch(const QString& actualType, const QString& expectedType, const QString& name)
{
    return QStringLiteral("type '%1' is not a subtype of type '%2' of '%3'").arg(actualType, expectedType, name);
}

void JsonFields::throwMismatch(const JsonValue& actual, const QString& expectedType, const QString& name)
{
    throw ContentError::typeError(mismatch(actual.typeName(), expectedType, name));
}

void JsonFields::requireObject(const JsonValue& json, const QString& name)
{
    if (!json.isObject())
        throwMismatch(json, QStringLiteral("Map"), name);
}

QString JsonFields::optionalString(const JsonValue& object, const QString& key, const QString& fallback)
{
    const JsonValue v = object.value(key);
    if (v.isNull())
        return fallback;
    if (!v.isString())
        throwMismatch(v, QStringLiteral("String"), key);
    return v.toString();
}

QString JsonFields::requiredString(const JsonValue& object, const QString& key)
{
    const JsonValue v = object.value(key);
    if (!v.isString())
        throwMismatch(v, QStringLiteral("String"), key);
    return v.toString();
}

const QList<JsonValue>& JsonFields::requiredArray(const JsonValue& object, const QString& key)
{
    // Find the member in place so that the returned reference stays valid with the object.
    const std::vector<JsonValue::Member>& ms = object.members();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) {
        if (it->first == key) {
            if (!it->second.isArray())
                throwMismatch(it->second, QStringLiteral("List"), key);
            return it->second.elements();
        }
    }
    throwMismatch(JsonValue(), QStringLiteral("List"), key);
}

QStringList JsonFields::stringElements(const QList<JsonValue>& elements, const QString& key)
{
    QStringList out;
    out.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements[i].isString())
            throwMismatch(elements[i], QStringLiteral("String"), QStringLiteral("%1[%2]").arg(key).arg(i));
        out.append(elements[i].toString());
    }
    return out;
}
