#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes JSON text (RFC 8259) into a byte buffer, UTF-8, members in the order they are added.
namespace JsonOut {

void appendString(QByteArray& out, QStringView text);
void appendUtf8String(QByteArray& out, const QByteArray& utf8);
// "key":"value"; a comma first unless `first`.
void appendMember(QByteArray& out, const char* key, QStringView value, bool first = false);
void appendMember(QByteArray& out, const char* key, const QStringList& values, bool first = false);
void appendUtf8Member(QByteArray& out, const char* key, const QByteArray& utf8, bool first = false);

}
