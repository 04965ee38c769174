#pragma once

#include <QString>

// A verse typed or stored in any scheme, made Devanagari for the scanner.
class VerseText {
public:
    static QString toDevanagari(const QString& text);
};
