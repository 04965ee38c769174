#pragma once

#include <QHash>
#include <QString>

// How the fields of a CoNLL-U word become the reader's analysis attributes: features in the
// reader's notation, dependency relations named as kaarakas, and the colour of a role.
namespace ConlluMapping {

using Features = QHash<QString, QString>; // "Case" -> "Loc"

Features parseFeatures(const QString& field); // "_" or "" gives none; pieces without "=" are ignored

// The lemma with its features as the table writes them: "lemma{gender;case;number}" for a noun,
// "lemma{[कर्मणि;]lakara;person;number}" for a finite verb, "lemma{क्त्वा;अव्य}" for a gerund,
// "lemma{अव्य}" for an indeclinable; the lemma alone when nothing is known.
QString morphInContext(const QString& lemma, const QString& upos, const Features& features);
// The same split into the stem's own features and the form's: "lemma{gender}{case;number}".
QString morphAnalysis(const QString& lemma, const QString& upos, const Features& features);
// "कर्तरि" (Voice Act or Mid), "कर्मणि" (Pass), "-" otherwise.
QString prayoga(const Features& features);

// The dependency relation named as a kaaraka where one fits ("nsubj" -> "कर्ता", "obl" with the
// instrumental -> "करणम्", ...); the relation's own name otherwise; "" for root.
QString kaarakaOf(const QString& deprel, const QString& upos, const Features& features);

// The colour of a word's role, by the bundled library's legend: "" for a role that takes the colour
// of the word it depends on (adjectives, genitives, conjuncts). `isVerb`: a finite verb.
QString colourOfRole(const QString& kaaraka, bool isRoot, bool isVerb);
// The colour from the word's form alone, for a text without a parse.
QString colourOfForm(const QString& upos, const Features& features);
bool isFiniteVerb(const QString& upos, const Features& features);

// Two members of a compound written as one word (Devanagari): the vowels that meet at the seam
// joined as sandhi joins them ("देवता" + "आत्मा" gives "देवतात्मा", "नर" + "उत्तमम्" "नरोत्तमम्",
// "इति" + "आदि" "इत्यादि"); other seams are written as they stand.
QString joinMembers(const QString& left, const QString& right);

inline const QString plain = QStringLiteral("#FFFFFF");

}
