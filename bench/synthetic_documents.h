#pragma once

// Synthetic local documents for the benchmarks: an analysis.json of about 75 MB (40 chapters x 60
// verses x 20 words, every word with the thirteen attribute keys in Devanagari text plus "word",
// "bgcolor", "chaptno" and "slokano") and a slokas.json of chosen chapters. Deterministic.

#include <QByteArray>

namespace SyntheticDocuments {

constexpr int chapters = 40;
constexpr int versesPerChapter = 60;
constexpr int wordsPerVerse = 20;

inline const char* const attributeKeys[] = { "anvaya_no", "poem", "sandhied_word", "morph_analysis", "morph_in_context",
    "kaaraka_sambandha", "possible_relations", "samAsa", "prayoga", "sarvanAma", "name_classification", "hindi_meaning",
    "english_meaning" };

// Deterministic pseudo-random Devanagari text.
struct TextMaker {
    quint64 state = 0x9e3779b97f4a7c15ULL;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return quint32(state);
    }
    // `letters` Devanagari letters (3 bytes each in UTF-8), with a space now and then.
    void append(QByteArray& out, int letters)
    {
        for (int i = 0; i < letters; ++i) {
            if (i > 0 && next() % 7 == 0)
                out += ' ';
            // U+0915..U+0939 consonants, sometimes followed by a vowel sign U+093E..U+094C.
            const char32_t c = 0x0915 + next() % 0x25;
            out += char(0xE0);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
};

inline QByteArray makeAnalysis(int lettersPerAttribute)
{
    TextMaker text;
    QByteArray out;
    out.reserve(80 * 1024 * 1024);
    out += "[\n";
    bool first = true;
    for (int c = 1; c <= chapters; ++c) {
        for (int v = 1; v <= versesPerChapter; ++v) {
            for (int w = 1; w <= wordsPerVerse; ++w) {
                if (!first)
                    out += ",\n";
                first = false;
                // Chapter numbers alternate between strings and numbers, as real files do.
                out += "{\"chaptno\":";
                out += (c % 2) ? "\"" + QByteArray::number(c) + "\"" : QByteArray::number(c);
                out += ",\"slokano\":\"" + QByteArray::number(v) + "\",\"word\":\"";
                text.append(out, 8);
                out += "\",\"bgcolor\":\"#" + QByteArray::number(0x100000 + text.next() % 0xEFFFFF, 16) + "\"";
                for (const char* key : attributeKeys) {
                    out += ",\"";
                    out += key;
                    out += "\":\"";
                    if (key == attributeKeys[0])
                        out += QByteArray::number(v) + "." + QByteArray::number(w);
                    else
                        text.append(out, lettersPerAttribute);
                    out += '"';
                }
                out += '}';
            }
        }
    }
    out += "\n]\n";
    return out;
}

inline QByteArray makeSlokas(int firstChapter, int lastChapter)
{
    TextMaker text;
    QByteArray out = "[\n";
    for (int c = firstChapter; c <= lastChapter; ++c) {
        for (int v = 1; v <= versesPerChapter; ++v) {
            if (out.size() > 2)
                out += ",\n";
            out += "{\"_id\":\"" + QByteArray::number(c * 1000 + v, 16) + "\",\"book\":\"";
            text.append(out, 6);
            out += "\",\"part1\":\"\",\"part2\":\"\",\"chaptno\":\"" + QByteArray::number(c) + "\",\"slokano\":\""
                + QByteArray::number(v) + "\",\"spart\":\"";
            for (int line = 0; line < 4; ++line) {
                if (line)
                    out += '#';
                text.append(out, 40);
            }
            out += "\",\"spart1\":\"";
            text.append(out, 80);
            out += "\",\"spart2\":\"";
            text.append(out, 80);
            out += "\"}";
        }
    }
    out += "\n]\n";
    return out;
}

}
