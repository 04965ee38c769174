#pragma once

#include <QString>

// One word found in the library: the verse's place (as the navigation stores it, so that opening
// it is the same as choosing it in the tree), the line the word stands in, cut around the word.
struct SearchHit {
    QString book;
    QString part;
    QString section;
    QString chapter;
    QString slokano;
    int lineNumber = 0; // from 0
    QString lineBefore; // the line up to the word
    QString lineMatch; // the word as it stands in the line; "" when the line does not show it
    QString lineAfter; // the rest of the line (the whole line when lineMatch is "")
    QString word; // the analysed word
    QString stem; // "" when the analysis gives none
    QString meaning; // the English meaning; "" when none
};
