#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>

// One of the Indic scripts the reader shows Sanskrit in (Bengali, Gujarati, Gurmukhi, Kannada,
// Malayalam, Oriya, Tamil, Telugu). Its table is made from the Unicode names of the letters (the
// Devanagari letter and the letter of the same name in the script), with the script's own ways
// for what it writes otherwise: Gurmukhi ृ as ੍ਰਿ and ॐ as ਓਂ, Tamil anusvara as ம், the long
// e and o of the Dravidian scripts, Bengali va as ব. Marks a script has no letter for (the dandas,
// the Vedic accents, avagraha in Gurmukhi and Tamil) are kept as they are: they serve every one of
// these scripts. Each letter is one table lookup. Immutable once made: any thread may use it.
class IndicScript {
public:
    // The script of a scheme key ("tamil"); null for a key that names no Indic script.
    static std::unique_ptr<IndicScript> make(const QString& key);
    // The script whose Unicode block holds c (its block's index from Bengali on); -1 when none.
    static int blockIndexOf(char16_t c);
    // The scheme keys of the scripts by block index: bengali, gurmukhi, gujarati, oriya, ...
    static const std::array<const char*, 8>& keysByBlock();

    // Appends the text with its Devanagari written in this script; everything else as it is.
    void appendScript(QStringView text, QString& out) const;
    // The Devanagari of one letter of this script's block (several letters for a Malayalam chillu);
    // null when the letter has none.
    const QString& devanagariOf(char16_t c) const { return _back[c - _blockStart]; }
    // The Devanagari of this script's consonant c followed by its nukta, where that is a letter of its
    // own (Gurmukhi ਸ + ਼ is श); null otherwise (the two read one by one).
    QString devanagariWithNukta(char16_t c) const { return _withNukta.value(c); }
    char16_t blockStart() const { return _blockStart; }

private:
    IndicScript() = default;

    char16_t _blockStart = 0;
    std::array<QString, 0x80> _forward; // Devanagari block -> this script; null: kept as it is
    std::array<QString, 0x80> _back; // this script's block -> Devanagari; null: kept as it is
    QHash<char16_t, QString> _withNukta; // consonant -> Devanagari of it with the nukta, where not plain
};
