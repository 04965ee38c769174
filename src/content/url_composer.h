#pragma once

#include <QString>
#include <QStringList>

// Building content addresses from level texts (book, part, section, chapter, verse number) that come
// from the content itself. Each level stays one path segment: the characters that would end or split
// a segment ("%", "/", "?", "#") are percent-encoded, everything else is left as it stands, so an
// ordinary name (letters, digits, spaces, Devanagari) appears in the address exactly as written and is
// percent-encoded as UTF-8 only when the address becomes a URI.
namespace UrlComposer {

QString segment(const QString& level);

// The value of a URI query component: UTF-8, every byte percent-encoded except A-Z a-z 0-9 - _ . ! ~ * ' ( ).
QString queryComponent(const QString& text);

// The local folder levels: `book`, then `part` and `section` unless empty or exactly "null".
QStringList localLevels(const QString& book, const QString& part, const QString& section);

// True when a level text would act as a dot segment ("." or "..") in a path, which no encoding keeps
// from being resolved: such a level is refused.
bool isDotSegment(const QString& level);

// True when a path (as composed, with "/" between segments) has a dot segment, also one written
// with percent-encoded dots ("%2E%2E"), which URI handling decodes and then resolves.
bool hasDotSegment(const QString& path);

// True when `level` cannot be a single folder name: empty, a dot segment, or holding "/", "\" or NUL.
bool isUnsafeFolderName(const QString& level);

}
