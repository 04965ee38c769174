#include "json_syntax_error.h"

#include "json_value.h"

#include <optional>

namespace {

// The reason of a failed parse, as it reads after "is not valid JSON: ".
QString reasonOf(simdjson::error_code code)
{
    using namespace simdjson;
    switch (code) {
    case EMPTY:
        return QStringLiteral("it is empty");
    case UTF8_ERROR:
        return QStringLiteral("invalid UTF-8");
    case UNCLOSED_STRING:
        return QStringLiteral("a text is not closed");
    case UNESCAPED_CHARS:
        return QStringLiteral("a control character inside a text");
    case STRING_ERROR:
        return QStringLiteral("an invalid escape in a text");
    // The parser reports integers beyond 64 bits as invalid numbers too.
    case NUMBER_ERROR:
        return QStringLiteral("an invalid number (or a whole number beyond 64 bits)");
    case T_ATOM_ERROR:
    case F_ATOM_ERROR:
    case N_ATOM_ERROR:
        return QStringLiteral("an invalid word (only true, false and null are allowed)");
    case DEPTH_ERROR:
        return QStringLiteral("lists and objects nested deeper than %1 levels").arg(JsonValue::maxDepth);
    case CAPACITY:
        return QStringLiteral("too large for the parser");
    case MEMALLOC:
        return QStringLiteral("not enough memory to read it");
    default:
        return QStringLiteral("an unexpected character, a misplaced comma or colon, or an unclosed list or object");
    }
}

// The offset of the first byte that is not part of valid UTF-8, or `size` when all of it is valid.
size_t firstInvalidUtf8(const unsigned char* data, size_t size)
{
    size_t i = 0;
    while (i < size) {
        const unsigned char c = data[i];
        size_t length = 0;
        unsigned char min = 0x80, max = 0xBF; // bounds of the second byte
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min = c == 0xE0 ? 0xA0 : 0x80;
            max = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min = c == 0xF0 ? 0x90 : 0x80;
            max = c == 0xF4 ? 0x8F : 0xBF;
        } else
            return i;
        if (i + length > size)
            return i;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = data[i + k];
            if (next < (k == 1 ? min : 0x80) || next > (k == 1 ? max : 0xBF))
                return i;
        }
        i += length;
    }
    return size;
}

// Reads every value of a document with the on-demand parser, which knows where it stopped.
simdjson::error_code walk(simdjson::ondemand::value value, int depth)
{
    using namespace simdjson;
    if (depth > JsonValue::maxDepth)
        return DEPTH_ERROR;
    ondemand::json_type type;
    if (const error_code e = value.type().get(type))
        return e;
    switch (type) {
    case ondemand::json_type::array: {
        ondemand::array array;
        if (const error_code e = value.get_array().get(array))
            return e;
        for (auto element : array) {
            ondemand::value inner;
            if (const error_code e = std::move(element).get(inner))
                return e;
            if (const error_code e = walk(inner, depth + 1))
                return e;
        }
        return SUCCESS;
    }
    case ondemand::json_type::object: {
        ondemand::object object;
        if (const error_code e = value.get_object().get(object))
            return e;
        for (auto member : object) {
            ondemand::field field;
            std::string_view key;
            if (const error_code e = std::move(member).get(field))
                return e;
            if (const error_code e = field.unescaped_key().get(key))
                return e;
            if (const error_code e = walk(field.value(), depth + 1))
                return e;
        }
        return SUCCESS;
    }
    case ondemand::json_type::number: {
        ondemand::number number;
        return value.get_number().get(number);
    }
    case ondemand::json_type::string: {
        std::string_view text;
        return value.get_string().get(text);
    }
    case ondemand::json_type::boolean: {
        bool flag;
        return value.get_bool().get(flag);
    }
    case ondemand::json_type::null: {
        bool isNull = false;
        const error_code e = value.is_null().get(isNull);
        return e ? e : (isNull ? SUCCESS : N_ATOM_ERROR);
    }
    }
    return SUCCESS;
}

// Where the whole-document parse failed, when it can be told (only ever run after a failure).
std::optional<size_t> errorOffset(const QByteArray& utf8, bool padded, simdjson::error_code code)
{
    using namespace simdjson;
    const size_t size = size_t(utf8.size());
    if (code == EMPTY || code == MEMALLOC || code == CAPACITY)
        return std::nullopt;
    if (code == UTF8_ERROR) {
        const size_t at = firstInvalidUtf8(reinterpret_cast<const unsigned char*>(utf8.constData()), size);
        return at < size ? std::optional<size_t>(at) : std::nullopt;
    }
    padded_string copy;
    padded_string_view view;
    if (padded) {
        view = padded_string_view(utf8.constData(), size, size + SIMDJSON_PADDING);
    } else {
        copy = padded_string(utf8.constData(), size);
        view = padded_string_view(copy.data(), size, size + SIMDJSON_PADDING);
    }
    ondemand::parser parser(size);
    ondemand::document document;
    if (parser.iterate(view).get(document) != SUCCESS)
        return std::nullopt;
    ondemand::value root;
    error_code error = document.get_value().get(root);
    if (error == SCALAR_DOCUMENT_AS_VALUE)
        return std::nullopt;
    if (error == SUCCESS)
        error = walk(root, 1);
    const char* at = nullptr;
    const bool located = document.current_location().get(at) == SUCCESS && at;
    if (error == SUCCESS && !located)
        return std::nullopt; // the on-demand reader found nothing wrong
    if (!located)
        return size; // it failed at the end of the document
    const qint64 offset = at - (padded ? utf8.constData() : copy.data());
    return offset >= 0 && size_t(offset) <= size ? std::optional<size_t>(size_t(offset)) : std::nullopt;
}

}

QString JsonSyntaxError::describe(const QByteArray& utf8, bool padded, simdjson::error_code code)
{
    QString text = reasonOf(code);
    if (const std::optional<size_t> at = errorOffset(utf8, padded, code)) {
        text += *at >= size_t(utf8.size()) ? QStringLiteral(" at the end (byte %1)").arg(utf8.size())
                                           : QStringLiteral(" at byte %1").arg(qulonglong(*at));
    }
    return text;
}
