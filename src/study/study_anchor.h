#pragma once

#include <QString>

// Where a bookmark or a note belongs: a verse by its book, levels and number and, for a note on a
// word, the word's position in the verse's analysis and its text (so the note can find its word
// again when the content changes).
struct StudyAnchor {
    QString book;
    QString part;
    QString section;
    QString chapter;
    QString slokano;
    int wordPosition = -1; // -1: the verse itself
    QString wordText;

    bool isWord() const { return wordPosition >= 0; }
    bool sameVerse(const StudyAnchor& other) const
    {
        return book == other.book && part == other.part && section == other.section && chapter == other.chapter
            && slokano == other.slokano;
    }
    bool operator==(const StudyAnchor& other) const
    {
        return sameVerse(other) && wordPosition == other.wordPosition && wordText == other.wordText;
    }
};
