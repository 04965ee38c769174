#include "json_dom.h"

#include "content_error.h"
#include "json_syntax_error.h"

#include <charconv>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

namespace {

thread_local simdjson::dom::parser _parser;

// The parser's record of where the structural characters of the last document lie.
struct Structurals {
    const uint32_t* indexes;
    uint32_t count;
};
thread_local bool _parserReady = false;

// The one parser of this thread, with the depth limit set.
simdjson::dom::parser& threadParser()
{
    if (!_parserReady) {
        if (_parser.allocate(4096, size_t(JsonValue::maxDepth)) != simdjson::SUCCESS)
            throw ContentError::platform(QStringLiteral("Not enough memory to read JSON documents"));
        _parserReady = true;
    }
    return _parser;
}

}

simdjson::dom::element JsonDom::parse(const QByteArray& utf8, const QString& document)
{
    simdjson::dom::parser& parser = threadParser();
    // The padding check only reads the array's allocation bookkeeping.
    const qsizetype spare = const_cast<QByteArray&>(utf8).data_ptr().freeSpaceAtEnd();
    const bool inPlace = spare >= qsizetype(simdjson::SIMDJSON_PADDING);
    simdjson::dom::element root;
    const simdjson::error_code error
        = parser.parse(utf8.constData(), size_t(utf8.size()), /*realloc_if_needed=*/!inPlace).get(root);
    if (error == simdjson::SUCCESS)
        return root;
    throw ContentError::platform(
        QStringLiteral("%1 is not valid JSON: %2").arg(document, JsonSyntaxError::describe(utf8, inPlace, error)));
}

qsizetype JsonDom::parserCapacity() { return _parserReady ? qsizetype(_parser.capacity()) : 0; }

void JsonDom::releaseMemory(qsizetype keepBytes)
{
    if (_parserReady && qsizetype(_parser.capacity()) > keepBytes) {
        // A fresh parser: allocate() alone would keep the last document's tape and strings.
        _parser = simdjson::dom::parser();
        _parserReady = false;
    }
#ifdef __GLIBC__
    malloc_trim(0);
#endif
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

QString JsonDom::describe(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return QStringLiteral("null");
    case element_type::BOOL:
        return element.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case element_type::INT64:
    case element_type::UINT64:
        return QStringLiteral("a whole number");
    case element_type::DOUBLE:
        return QStringLiteral("a number");
    case element_type::STRING:
        return QStringLiteral("text");
    case element_type::ARRAY:
        return QStringLiteral("a list");
    case element_type::OBJECT:
        return QStringLiteral("an object");
    }
    return {};
}

namespace {
// Whether the text form of a field (absent when `present` is false) equals `target`.
bool fieldTextFormEquals(simdjson::dom::element found, bool present, std::string_view target)
{
    using simdjson::dom::element_type;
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
        const QByteArray text = JsonDom::toValue(found).textForm().toUtf8();
        return std::string_view(text.constData(), size_t(text.size())) == target;
    }
    }
}
}

bool JsonDom::textFormEquals(simdjson::dom::object object, std::string_view key, std::string_view target)
{
    simdjson::dom::element found;
    bool present = false;
    for (simdjson::dom::key_value_pair field : object) {
        if (field.key == key) {
            found = field.value;
            present = true;
        }
    }
    return fieldTextFormEquals(found, present, target);
}

bool JsonDom::textFormsEqual(simdjson::dom::object object, std::string_view firstKey, std::string_view firstTarget,
    std::string_view secondKey, std::string_view secondTarget)
{
    simdjson::dom::element first, second;
    bool firstPresent = false, secondPresent = false;
    for (simdjson::dom::key_value_pair field : object) { // one pass over the fields for both keys
        if (field.key == firstKey) {
            first = field.value;
            firstPresent = true;
        } else if (field.key == secondKey) {
            second = field.value;
            secondPresent = true;
        }
    }
    return fieldTextFormEquals(first, firstPresent, firstTarget)
        && fieldTextFormEquals(second, secondPresent, secondTarget);
}

std::vector<JsonDom::Span> JsonDom::topLevelSpans(const QByteArray& utf8)
{
    std::vector<Span> spans;
    if (!_parserReady || !_parser.implementation)
        return spans;
    const Structurals structurals { _parser.implementation->structural_indexes.get(),
        _parser.implementation->n_structural_indexes };
    const char* bytes = utf8.constData();
    const qint64 size = utf8.size();
    int depth = 0;
    qint64 start = -1;
    bool scalarAtTop = false;
    for (uint32_t i = 0; i < structurals.count; ++i) {
        const qint64 at = structurals.indexes[i];
        if (at < 0 || at >= size)
            break;
        switch (bytes[at]) {
        case '{':
        case '[':
            if (depth == 1)
                start = at;
            ++depth;
            break;
        case '}':
        case ']':
            --depth;
            if (depth == 1)
                spans.push_back(Span { start, at + 1 - start });
            break;
        case ',':
        case ':':
            if (depth == 1) {
                if (scalarAtTop)
                    spans.push_back(Span {});
                scalarAtTop = false;
            }
            break;
        default: // a string, number or literal
            if (depth == 1)
                scalarAtTop = true;
            break;
        }
    }
    if (scalarAtTop)
        spans.push_back(Span {});
    return spans;
}

namespace {
QByteArray rawTextForm(simdjson::dom::element found, bool present)
{
    using simdjson::dom::element_type;
    if (!present)
        return QByteArrayLiteral("null");
    switch (found.type()) {
    case element_type::STRING: {
        const std::string_view text = found.get_string().value_unsafe();
        return QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    }
    case element_type::NULL_VALUE:
        return QByteArrayLiteral("null");
    case element_type::INT64:
        return QByteArray::number(found.get_int64().value_unsafe());
    default:
        return JsonDom::toValue(found).textForm().toUtf8();
    }
}
}

void JsonDom::textForms(simdjson::dom::object object, std::string_view firstKey, std::string_view secondKey,
    QByteArray* first, QByteArray* second)
{
    simdjson::dom::element a, b;
    bool hasA = false, hasB = false;
    for (simdjson::dom::key_value_pair field : object) { // a repeated key: the last one counts
        if (field.key == firstKey) {
            a = field.value;
            hasA = true;
        } else if (field.key == secondKey) {
            b = field.value;
            hasB = true;
        }
    }
    *first = rawTextForm(a, hasA);
    *second = rawTextForm(b, hasB);
}

QByteArray JsonDom::textForm(simdjson::dom::object object, std::string_view key)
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
        return QByteArrayLiteral("null");
    switch (found.type()) {
    case element_type::STRING: {
        const std::string_view text = found.get_string().value_unsafe();
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    case element_type::NULL_VALUE:
        return QByteArrayLiteral("null");
    case element_type::INT64:
        return QByteArray::number(found.get_int64().value_unsafe());
    default:
        return JsonDom::toValue(found).textForm().toUtf8();
    }
}
