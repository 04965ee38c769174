#include "json_dom.h"

#include "content_error.h"
#include "json_syntax_error.h"
#include "large_buffer.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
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
// Whether the document the parser holds had numbers out of range, written as marked strings.
thread_local bool _numbersMarked = false;

// A number too large for the parser (an integer beyond 64 bits, or one like 1e400 beyond a double)
// is given to it as a string holding this mark and then the number as written. The mark begins with
// U+0000, which a JSON document can only write as the escape "\u0000": a document that has that
// escape followed by "#" is not marked, so no string of the document can be taken for a number.
constexpr std::string_view numberMark("\0#", 2);
constexpr std::string_view numberMarkEscaped("\\u0000#");

// The double nearest to a number as written; infinite when it is beyond the doubles.
double doubleOf(std::string_view number)
{
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc::result_out_of_range)
        return value;
    // Beyond the largest double or below the smallest: the digits before the point and the exponent say which.
    const bool negative = number.front() == '-';
    const size_t e = number.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
        const size_t start = e + 1 + (e + 1 < number.size() && number[e + 1] == '+' ? 1 : 0);
        std::from_chars(number.data() + start, number.data() + number.size(), exponent);
    }
    const std::string_view mantissa = number.substr(negative ? 1 : 0, e == std::string_view::npos ? e : e - (negative ? 1 : 0));
    const std::string_view whole = mantissa.substr(0, mantissa.find('.'));
    const size_t first = whole.find_first_not_of('0');
    const long magnitude = first == std::string_view::npos ? 0 : long(whole.size() - first);
    const double limit = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -limit : limit;
}

// Whether a number as written is beyond the 64-bit integers (an integer) or the doubles.
bool isOutOfRange(std::string_view number)
{
    const bool integer = number.find_first_of(".eE") == std::string_view::npos;
    if (integer) {
        const char* end = number.data() + number.size();
        if (number.front() == '-') {
            long long value = 0;
            return std::from_chars(number.data(), end, value).ec == std::errc::result_out_of_range;
        }
        unsigned long long value = 0;
        return std::from_chars(number.data(), end, value).ec == std::errc::result_out_of_range;
    }
    return std::isinf(doubleOf(number)); // beyond a double; a tiny one reads as the nearest double
}

// The document with each out-of-range number written as a marked string; nullopt when it has none,
// or holds the mark's own escape.
std::optional<QByteArray> withNumbersMarked(const QByteArray& utf8)
{
    const std::string_view text(utf8.constData(), size_t(utf8.size()));
    if (text.find(numberMarkEscaped) != std::string_view::npos)
        return std::nullopt;
    QByteArray out;
    bool marked = false;
    size_t copied = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        size_t end = i + 1;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'
                   || text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
            ++end;
        const std::string_view number = text.substr(i, end - i);
        if (isOutOfRange(number)) {
            out.append(text.data() + copied, qsizetype(i - copied));
            out.append('"').append(numberMarkEscaped.data(), qsizetype(numberMarkEscaped.size()));
            out.append(number.data(), qsizetype(number.size())).append('"');
            copied = end;
            marked = true;
        }
        i = end - 1;
    }
    if (!marked)
        return std::nullopt;
    out.append(text.data() + copied, qsizetype(text.size() - copied));
    return out;
}

// The number a marked string stands for; nullopt for any other string.
std::optional<JsonValue> markedNumber(std::string_view string)
{
    if (!_numbersMarked || !string.starts_with(numberMark))
        return std::nullopt;
    const std::string_view number = string.substr(numberMark.size());
    return JsonValue::fromNumberText(QString::fromLatin1(number.data(), qsizetype(number.size())), doubleOf(number));
}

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

QString JsonDom::tooManyValuesMessage(const QString& document, qsizetype maxValues)
{
    return QStringLiteral("%1 is too large to read: it holds more than %2 values")
        .arg(document, QLocale(QLocale::English).toString(maxValues));
}

QString JsonDom::outOfMemoryMessage(const QString& document)
{
    return QStringLiteral("Not enough memory to read %1").arg(document);
}

namespace {
// The values the document just split by the parser's first stage holds, at most: every value but
// the first is the first element of an array or object, or follows a ",", and each of those
// characters outside strings is one of the structural characters the first stage found.
qsizetype structuralValueBound(const simdjson::dom::parser& parser, const char* bytes, size_t size)
{
    const uint32_t* indexes = parser.implementation->structural_indexes.get();
    const uint32_t count = parser.implementation->n_structural_indexes;
    qsizetype separators = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (indexes[i] >= size)
            break;
        const char c = bytes[indexes[i]];
        separators += (c == ',') | (c == '[') | (c == '{');
    }
    return separators + 1;
}
}

simdjson::dom::element JsonDom::parse(const QByteArray& utf8, const QString& document, qsizetype maxValues)
{
    simdjson::dom::parser& parser = threadParser();
    // The padding check only reads the array's allocation bookkeeping.
    const qsizetype spare = const_cast<QByteArray&>(utf8).data_ptr().freeSpaceAtEnd();
    const bool inPlace = spare >= qsizetype(simdjson::SIMDJSON_PADDING);
    const size_t size = size_t(utf8.size());
    _numbersMarked = false;

    // The two stages of the parser one by one, so that the values are counted between them: the
    // first finds the structural characters (a bound of the values at no cost), the second builds
    // the tape, 8 to 16 bytes for each value. A dense body ("[0,0,0,...]") would need ten times its
    // size: it is refused before the second stage takes that memory.
    QByteArray padded;
    const char* bytes = utf8.constData();
    if (!inPlace) {
        padded.reserve(qsizetype(size + simdjson::SIMDJSON_PADDING));
        padded.append(utf8.constData(), utf8.size());
        bytes = padded.constData();
    }
    const size_t capacity = std::max<size_t>(size, simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
    if (capacity > parser.max_capacity())
        throw ContentError::exception(QStringLiteral("%1 is too large to read").arg(document));
    if (parser.doc.capacity() < capacity) {
        if (parser.doc.allocate(capacity) != simdjson::SUCCESS)
            throw ContentError::exception(outOfMemoryMessage(document));
        // The record of the values and their strings: 8 and 5/3 bytes for each byte of document at least.
        LargeBuffer::adviseHugePages(parser.doc.tape.get(), qint64(capacity) * 8);
        LargeBuffer::adviseHugePages(parser.doc.string_buf.get(), qint64(capacity) * 5 / 3);
    }
    if (parser.capacity() < capacity) {
        if (parser.allocate(capacity, parser.max_depth()) != simdjson::SUCCESS)
            throw ContentError::exception(outOfMemoryMessage(document));
        LargeBuffer::adviseHugePages(parser.implementation->structural_indexes.get(), qint64(capacity) * 4);
    }
    simdjson::error_code error = parser.implementation->stage1(
        reinterpret_cast<const uint8_t*>(bytes), size, simdjson::stage1_mode::regular);
    // Every value has a structural character of its own: only a document with more of those than
    // the most values is counted exactly.
    if (error == simdjson::SUCCESS && qsizetype(parser.implementation->n_structural_indexes) > maxValues
        && structuralValueBound(parser, bytes, size) > maxValues)
        throw ContentError::exception(tooManyValuesMessage(document, maxValues));
    if (error == simdjson::SUCCESS)
        error = parser.implementation->stage2(parser.doc);
    if (error == simdjson::SUCCESS)
        return parser.doc.root();
    if (error == simdjson::MEMALLOC)
        throw ContentError::exception(outOfMemoryMessage(document));
    // Numbers too large to hold do not fail the document: they are read with their digits.
    simdjson::dom::element root;
    if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
        if (const std::optional<QByteArray> marked = withNumbersMarked(utf8)) {
            if (parser.parse(marked->constData(), size_t(marked->size()), true).get(root) == simdjson::SUCCESS) {
                _numbersMarked = true;
                return root;
            }
        }
    }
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
    ValueBudget budget { std::numeric_limits<qsizetype>::max(), std::numeric_limits<qsizetype>::max(), QString() };
    return toValue(element, budget);
}

JsonValue JsonDom::toValue(simdjson::dom::element element, ValueBudget& budget)
{
    if (--budget.left < 0)
        throw ContentError::exception(tooManyValuesMessage(budget.document, budget.maxValues));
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
        if (std::optional<JsonValue> number = markedNumber(s))
            return *number;
        return JsonValue::fromString(QString::fromUtf8(s.data(), qsizetype(s.size())));
    }
    case element_type::ARRAY: {
        simdjson::dom::array array = element.get_array().value_unsafe();
        QList<JsonValue> elements;
        elements.reserve(qsizetype(array.size()));
        for (simdjson::dom::element e : array)
            elements.append(toValue(e, budget));
        return JsonValue::fromArray(std::move(elements));
    }
    case element_type::OBJECT: {
        simdjson::dom::object object = element.get_object().value_unsafe();
        std::vector<JsonValue::Member> members;
        members.reserve(object.size());
        for (simdjson::dom::key_value_pair field : object)
            members.emplace_back(
                QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), toValue(field.value, budget));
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
        return markedNumber(element.get_string().value_unsafe()) ? QStringLiteral("a number") : QStringLiteral("text");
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
    case element_type::STRING: {
        const std::string_view string = found.get_string().value_unsafe();
        if (std::optional<JsonValue> number = markedNumber(string)) {
            const QByteArray text = number->textForm().toUtf8();
            return std::string_view(text.constData(), size_t(text.size())) == target;
        }
        return string == target;
    }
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
    // Most structural characters lie deeper than the top level's elements: one table lookup each,
    // and the rare ones at the top level take the branches.
    static constexpr auto depthChange = [] {
        std::array<int8_t, 256> table {};
        table['{'] = table['['] = 1;
        table['}'] = table[']'] = -1;
        return table;
    }();
    int depth = 0;
    qint64 start = -1;
    bool scalarAtTop = false;
    for (uint32_t i = 0; i < structurals.count; ++i) {
        const qint64 at = structurals.indexes[i];
        if (at >= size)
            break;
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        const int change = depthChange[c];
        depth += change;
        if (depth > 2)
            continue;
        if (change > 0) {
            if (depth == 2)
                start = at;
        } else if (change < 0) {
            if (depth == 1)
                spans.push_back(Span { start, at + 1 - start });
        } else if (depth == 1) {
            if (c == ',' || c == ':') {
                if (scalarAtTop)
                    spans.push_back(Span {});
                scalarAtTop = false;
            } else { // a string, number or literal
                scalarAtTop = true;
            }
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
