#pragma once

#include <QString>
#include <QStringList>

// One verse found in the library: its place (as the navigation stores it, so that opening it is
// the same as choosing it in the tree), the words of it that matched, and the line the first of
// them stands in, cut around it.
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
    QString word; // the first matched word (an analysed word, or a word of the lines)
    QString stem; // "" when the analysis gives none
    QString meaning; // the English meaning; "" when none
    QStringList matchedWords; // every matched word of the verse, in order, each once
    bool userLibrary = false; // found in the user's own library, not the site's
};
