#pragma once

#include "entity_decoder.h"

#include <QList>
#include <QString>
#include <QStringView>

// Turns a dictionary entry's raw meaning into the text shown on its page:
//  1. HTML character references are decoded;
//  2. every run of white space becomes one space;
//  3. every "Lit. ...;" gloss (with the white space before it) is set on a line of its own,
//     after two spaces and "📖 ";
//  4. every ";" and 5. every "|" becomes a line break and "• ";
//  6. the text is split at runs of two or more "-" (with the white space around them);
//  7. every non-empty trimmed piece becomes "🔹 " + piece + two line breaks;
//  8. the result is trimmed.
// White space is exactly the ECMAScript set (white space and line terminators, 25 code points);
// the patterns keep ECMAScript's leftmost, greedy matching. Every step is a single linear scan.
class MeaningFormatter {
public:
    static QString parseMeaning(const QString& meaning);
    static QString parseMeaning(const QString& meaning, const EntityDecoder& decoder);

    // The individual steps, exposed for the benchmark and the tests.
    static bool isWhiteSpace(char16_t c);
    static QString trimmed(const QString& text);
    static QStringView trimmed(QStringView text);
    static QString collapseWhiteSpace(const QString& text);
    static QString setLiteralGlossesApart(const QString& text);
    static QString replaceSeparators(const QString& text);
    static QList<QStringView> splitAtDashRuns(QStringView text);
};
