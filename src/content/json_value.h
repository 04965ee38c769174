#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

// An immutable JSON value that keeps object members in document order.
// Cheap to copy (arrays, objects and strings are shared).
class JsonValue {
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Object };
    using Member = std::pair<QString, JsonValue>;

    JsonValue() = default; // null
    static JsonValue fromBool(bool value);
    static JsonValue fromInt(qint64 value);
    static JsonValue fromUInt(quint64 value); // kept as Int when it fits qint64, else a number that keeps its digits
    // A number as the document writes it, whose value no 64-bit integer holds (beyond 64 bits, or
    // between 2^63 and 2^64) or no double does (1e400): a Double whose text forms are `literal`.
    static JsonValue fromNumberText(const QString& literal, double value);
    static JsonValue fromDouble(double value);
    static JsonValue fromString(const QString& value);
    static JsonValue fromArray(QList<JsonValue> elements);
    static JsonValue fromObject(std::vector<Member> members);

    // Parses a whole UTF-8 JSON document (RFC 8259), validating all of it: malformed JSON, invalid
    // UTF-8 and nesting deeper than maxDepth fail with ContentError::platform,
    // whose text names `document` ("<document> is not valid JSON: <reason> at byte <n>").
    // A string escape that names a lone UTF-16 surrogate ("\uD800" without its pair) is rejected:
    // it names no character, so the text could not be kept as valid Unicode. A number beyond what
    // 64-bit integers and doubles hold is kept with its digits (fromNumberText).
    // A document of more than maxValues values (arrays, objects, scalars) fails before it is parsed
    // (each value held here takes about 80 bytes); running out of memory fails in plain words too.
    static JsonValue parse(const QByteArray& utf8, const QString& document = QStringLiteral("The document"));
    static constexpr qsizetype maxValues = 1'000'000;
    // Nesting of arrays and objects: a document nested maxDepth deep parses, one level more fails.
    static constexpr int maxDepth = 512;
    // Bytes the parser may read after the data. A body that has them allocated after its data
    // (reservePadding) is parsed in place, without a copy.
    static constexpr qsizetype parsePadding = 64;
    static void reservePadding(QByteArray& utf8);

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isBool() const { return _type == Type::Bool; }
    bool isInt() const { return _type == Type::Int; }
    bool isDouble() const { return _type == Type::Double; }
    bool isNumber() const { return _type == Type::Int || _type == Type::Double; }
    bool isString() const { return _type == Type::String; }
    bool isArray() const { return _type == Type::Array; }
    bool isObject() const { return _type == Type::Object; }

    bool toBool() const { return _bool; }
    qint64 toInt() const { return _int; }
    double toDouble() const { return _type == Type::Int ? double(_int) : _double; }
    QString toString() const; // the string itself for a string, "" otherwise

    // Array access ("" / empty for other types).
    const QList<JsonValue>& elements() const;
    qsizetype size() const; // elements of an array, members of an object, 0 otherwise

    // Object access: members in document order. value() gives null for an absent key,
    // so an absent key and a null value read alike. A repeated key: the last one wins.
    const std::vector<Member>& members() const;
    bool contains(const QString& key) const;
    JsonValue value(const QString& key) const;

    // The text form used by the filters and views: the string itself for a string, the decimal
    // digits for an integer, "null" for null (and for an absent key), otherwise the JSON text.
    QString textForm() const;
    // Compact JSON text (members in document order).
    QString toJsonText() const;

    // For QML: strings, numbers, bools as QVariant scalars; arrays as QVariantList; objects as
    // QVariantMap (member order is not kept there).
    QVariant toVariant() const;

    bool operator==(const JsonValue& other) const;

private:
    Type _type = Type::Null;
    bool _bool = false;
    qint64 _int = 0;
    double _double = 0;
    std::shared_ptr<const QString> _string; // the text; for a Double, its digits when kept (fromNumberText)
    std::shared_ptr<const QList<JsonValue>> _array;
    std::shared_ptr<const std::vector<Member>> _object;
};
