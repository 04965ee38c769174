/*
 * Small writers of JSON strings and object members into a byte buffer: every string ends up in
 * appendUtf8String, which quotes and escapes it, and the member writers put the leading comma and
 * the key in front.
 */
#include "json_out.h"

void JsonOut::appendString(QByteArray& out, QStringView text)
{
    appendUtf8String(out, text.toUtf8());
}

void JsonOut::appendUtf8Member(QByteArray& out, const char* key, const QByteArray& utf8, bool first)
{
    if (!first)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
    appendUtf8String(out, utf8);
}

void JsonOut::appendUtf8String(QByteArray& out, const QByteArray& utf8)
{
    out += '"';
    // Works byte by byte on UTF-8: bytes of multi-byte characters are 0x80 or above, so they pass
    // through unchanged, and only quotes, backslashes and ASCII control bytes are escaped.
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                out += "\\u00";
                out += digits[(c >> 4) & 0xF];
                out += digits[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void JsonOut::appendMember(QByteArray& out, const char* key, QStringView value, bool first)
{
    if (!first)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
    appendString(out, value);
}

void JsonOut::appendMember(QByteArray& out, const char* key, const QStringList& values, bool first)
{
    if (!first)
        out += ',';
    out += '"';
    out += key;
    out += "\":[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        appendString(out, values[i]);
    }
    out += ']';
}
