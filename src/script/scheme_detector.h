#pragma once

#include <QString>
#include <QStringView>

// Tells which Latin scheme a text is spelled in, from the letters only some schemes use: ē, ō and
// r̥ for ISO 15919; ā, ṣ and the other marked letters for IAST; among the ASCII schemes SLP1's
// f, w, q, E, B..., Harvard-Kyoto's S, R and lR, ITRANS's aa, Sh, RRi, Velthuis's .t, "s...
// Aspirates written with h (kh, dh) rule out SLP1.
class SchemeDetector {
public:
    // "iast", "iso15919", "hk", "slp1", "itrans", "velthuis"; "" when the text has no such letters
    // or they point to more than one scheme.
    static QString detect(QStringView latinText);
};
