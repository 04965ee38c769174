#pragma once

#include <QByteArray>
#include <QString>
#include <simdjson.h>

// The plain description of a document the JSON parser refused: what is wrong and, when it can be
// told, where ("an invalid number (...) at byte 12"). Only ever run after a failed parse: it reads
// the document again with the on-demand parser to find the place.
namespace JsonSyntaxError {

// `padded`: the bytes have the parser's padding allocated after them (read in place).
QString describe(const QByteArray& utf8, bool padded, simdjson::error_code code);

}
