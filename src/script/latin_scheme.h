#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <vector>

// One Latin scheme (IAST, ISO 15919, Harvard-Kyoto, SLP1, ITRANS, Velthuis) built from its table:
// writes Devanagari in the scheme and reads the scheme back into Devanagari. Each letter is one
// table lookup, so both directions take time in proportion to the text. Immutable once built: any
// thread may use one scheme at the same time.
class LatinScheme {
public:
    // The scheme of a table (the text of one of the rule files); null with the reason in *error when
    // the table cannot be read.
    static std::unique_ptr<LatinScheme> fromTable(const QString& table, QString* error);

    // Appends the text with its Devanagari written in this scheme; everything else as it is.
    void appendLatin(QStringView text, QString& out) const;
    // Appends the text (decomposed, NFD) with what is spelled in this scheme read back as Devanagari;
    // what the scheme does not spell (spaces, punctuation, other scripts) as it is.
    void appendDevanagari(QStringView text, QString& out) const;

    // The written form of a Devanagari letter (consonants without their vowel); "" when none.
    QString written(const QString& devanagari) const;
    // Whether reading back ignores letter case (IAST, ISO 15919).
    bool foldsCase() const { return _foldCase; }

private:
    enum class Kind { Vowel, Consonant, Mark };
    struct Reading { // what a spelling reads back as
        QString letter; // the independent vowel, the consonant (a cluster for ITRANS "x") or the mark
        QString sign; // for a vowel: its sign after a consonant ("" for a)
        bool consonantToo = false; // the spelling is also a consonant (IAST ḷ: ऌ and ळ)
        QString consonant;
        Kind kind = Kind::Mark;
    };
    struct Node {
        std::vector<std::pair<char16_t, int>> next;
        int reading = -1;
    };

    LatinScheme() = default;
    int _token(const QString& written);
    void _addSpelling(const QString& spelling, const QString& devanagari, Kind kind);
    int _child(int node, char16_t c) const;
    bool _isSeparatorAt(QStringView text, qsizetype i) const;

    std::vector<QString> _written; // token id -> written form
    std::array<int, 0x80> _letter {}; // Devanagari block letter -> token id, -1 when the scheme has none
    std::array<int, 0x80> _sign {}; // vowel sign -> the token id of its vowel
    QHash<char16_t, int> _withNukta; // consonant -> the token id of the consonant with a nukta
    QHash<char16_t, int> _outside; // marks outside the block (Vedic signs) -> token id
    int _inherent = -1;
    std::vector<unsigned char> _apart; // [previous * n + next]: a separator goes between them
    QString _separator;
    bool _foldCase = false;

    QHash<char16_t, QString> _accents; // the combining marks that write Vedic accents -> their Devanagari
    QHash<char16_t, bool> _spellingChars; // the characters letters are spelled with (not digits)
    std::vector<Reading> _readings;
    std::vector<Node> _trie { Node() };
};
