#pragma once

#include <QString>

// Unicode normal forms through ICU, whose time grows with the text. (QString::normalized slows with
// the square of the length of a run without a starter break: 10 s for a one-million-letter IAST word.)
class TextForms {
public:
    static QString composed(const QString& text); // NFC
    static QString decomposed(const QString& text); // NFD
};
