#pragma once

#include "scansion.h"

#include <QList>
#include <QString>

// One quarter (pāda) of a verse: which line it stands in and which of that line's syllables it holds.
struct Quarter {
    int line = 0;
    int first = 0; // the quarter's first syllable in its line
    int count = 0;
    QString weights; // "LGGL...", one letter a syllable
};

// What the identifier found for a verse.
struct MetreResult {
    enum class Fit {
        Identified, // the verse is in the named metre
        NearMiss, // the named metre is the nearest: it breaks at one or two syllables
        None, // no metre known to the identifier fits
    };
    Fit fit = Fit::None;
    QString name; // the metre (IAST), or the nearest one for a near miss; empty when none is near
    QString devanagari; // the same name in Devanagari
    QString detail; // the form: "pathyā", "quarter 3 na-vipulā", "quarters 1 and 3 indravajrā", ...
    int breakingQuarter = 0; // for a near miss or no fit: the first quarter that breaks the pattern (1-based)
    int breakingSyllable = 0; // and the syllable in that quarter (1-based), when known
    QList<ScannedLine> lines;
    QList<Quarter> quarters; // the quarters found (empty when the lines could not be cut into any)

    bool identified() const { return fit == Fit::Identified; }
    // One line: "anuṣṭubh (śloka), pathyā", "near miss of indravajrā: quarter 2, syllable 3",
    // "fits no known metre: quarter 4 breaks the pattern of vasantatilakā".
    QString summary() const;
    // The same in the given name form (IAST or Devanagari names), for the views.
    QString summaryWith(const QString& metreName) const;
};

// Names the metre of a verse from its scansion: the śloka (anuṣṭubh) with its pathyā and vipulā
// forms, the syllabic metres of the catalogue (quarters cut from the verse's lines and halves), the
// mātrā metres āryā, gīti and upagīti, and the irregular triṣṭubh and jagatī of the epics by their
// cadence. The last syllable of every quarter is free.
class MetreIdentifier {
public:
    static MetreResult identify(const QString& verse);
    static MetreResult identify(const QList<ScannedLine>& lines);
};
