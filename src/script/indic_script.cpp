#include "indic_script.h"

#include "devanagari.h"

#include <QByteArray>
#include <QHash>
#include <unicode/uchar.h>

namespace {

struct Block {
    const char* key;
    const char* name; // as Unicode names its letters
    char16_t start;
    bool dravidian; // short and long e and o: Sanskrit's e and o are the long ones
};

const std::array<Block, 8> blocks { {
    { "bengali", "BENGALI", 0x0980, false },
    { "gurmukhi", "GURMUKHI", 0x0A00, false },
    { "gujarati", "GUJARATI", 0x0A80, false },
    { "oriya", "ORIYA", 0x0B00, false },
    { "tamil", "TAMIL", 0x0B80, true },
    { "telugu", "TELUGU", 0x0C00, true },
    { "kannada", "KANNADA", 0x0C80, true },
    { "malayalam", "MALAYALAM", 0x0D00, true },
} };

QByteArray nameOf(char16_t c)
{
    char buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    return U_SUCCESS(status) ? QByteArray(buffer, length) : QByteArray();
}

// The letter of a name in the Devanagari and Indic blocks (ICU's search by name is slow: the names
// of these blocks are read once into a table).
char16_t byName(const QByteArray& name)
{
    static const QHash<QByteArray, char16_t> letters = [] {
        QHash<QByteArray, char16_t> table;
        for (char16_t c = 0x0900; c < 0x0D80; ++c) {
            const QByteArray found = nameOf(c);
            if (!found.isEmpty())
                table.insert(found, c);
        }
        return table;
    }();
    return letters.value(name, 0);
}

// The Devanagari name's tail as the Dravidian scripts name the same letter, and back.
const QList<QPair<QByteArray, QByteArray>> dravidianNames {
    { "LETTER E", "LETTER EE" },
    { "LETTER SHORT E", "LETTER E" },
    { "LETTER O", "LETTER OO" },
    { "LETTER SHORT O", "LETTER O" },
    { "VOWEL SIGN E", "VOWEL SIGN EE" },
    { "VOWEL SIGN SHORT E", "VOWEL SIGN E" },
    { "VOWEL SIGN O", "VOWEL SIGN OO" },
    { "VOWEL SIGN SHORT O", "VOWEL SIGN O" },
};

QByteArray renamed(const QByteArray& tail, bool dravidian, bool toScript)
{
    if (!dravidian)
        return tail;
    for (const auto& [devanagari, script] : dravidianNames) {
        if (tail == (toScript ? devanagari : script))
            return toScript ? script : devanagari;
    }
    return tail;
}

QString letters(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t c : codes)
        text += QChar(c);
    return text;
}

} // namespace

const std::array<const char*, 8>& IndicScript::keysByBlock()
{
    static const std::array<const char*, 8> keys { { blocks[0].key, blocks[1].key, blocks[2].key, blocks[3].key,
        blocks[4].key, blocks[5].key, blocks[6].key, blocks[7].key } };
    return keys;
}

int IndicScript::blockIndexOf(char16_t c) { return c >= 0x0980 && c < 0x0D80 ? (c - 0x0980) / 0x80 : -1; }

std::unique_ptr<IndicScript> IndicScript::make(const QString& key)
{
    const Block* block = nullptr;
    for (const Block& candidate : blocks) {
        if (key == QLatin1String(candidate.key))
            block = &candidate;
    }
    if (!block)
        return nullptr;
    std::unique_ptr<IndicScript> script(new IndicScript());
    script->_blockStart = block->start;
    const QByteArray prefix = QByteArray(block->name) + ' ';
    const QByteArray devanagariPrefix = "DEVANAGARI ";
    const auto inScript = [&](char16_t c) { return c >= block->start && c < block->start + 0x80; };

    // Devanagari to the script: the letter of the same name.
    for (char16_t c = Devanagari::blockStart; c < Devanagari::blockEnd; ++c) {
        const QByteArray name = nameOf(c);
        if (!name.startsWith(devanagariPrefix))
            continue;
        const QByteArray tail = renamed(name.mid(devanagariPrefix.size()), block->dravidian, true);
        char16_t found = byName(prefix + tail);
        if (!found && (tail.endsWith(" E") || tail.endsWith(" O"))) // Gurmukhi names its e and o EE and OO
            found = byName(prefix + tail + tail.right(1));
        if (found && inScript(found))
            script->_forward[c - Devanagari::blockStart] = QString(QChar(found));
    }
    // A Devanagari letter with a nukta keeps a same-named letter only when that is the same consonant
    // with a nukta, or a letter of its own (Tamil ற for ऱ); Bengali ড় is not ऱ.
    for (char16_t c = Devanagari::blockStart; c < Devanagari::blockEnd; ++c) {
        const char16_t base = Devanagari::baseOfNuktaForm(c);
        QString& letter = script->_forward[c - Devanagari::blockStart];
        if (!base || letter.isNull())
            continue;
        const QString parts = letter.normalized(QString::NormalizationForm_D);
        if (parts.size() > 1 && parts.left(1) != script->_forward[base - Devanagari::blockStart])
            letter = QString();
    }
    auto& forward = script->_forward;
    const auto of = [&](char16_t c) -> QString& { return forward[c - Devanagari::blockStart]; };

    const QString key8 = QLatin1String(block->key);
    if (key8 == u"gurmukhi") {
        // Gurmukhi writes anusvara with its bindi, and has no vocalic r or l: a subjoined ra with i.
        of(0x0902) = letters({ 0x0A02 });
        of(0x0901) = letters({ 0x0A01 });
        of(0x090B) = letters({ 0x0A30, 0x0A3F });
        of(0x0960) = letters({ 0x0A30, 0x0A40 });
        of(0x0943) = letters({ 0x0A4D, 0x0A30, 0x0A3F });
        of(0x0944) = letters({ 0x0A4D, 0x0A30, 0x0A40 });
        of(0x090C) = letters({ 0x0A32, 0x0A4D, 0x0A30, 0x0A3F });
        of(0x0961) = letters({ 0x0A32, 0x0A4D, 0x0A30, 0x0A40 });
        of(0x0962) = letters({ 0x0A4D, 0x0A32, 0x0A4D, 0x0A30, 0x0A3F });
        of(0x0963) = letters({ 0x0A4D, 0x0A32, 0x0A4D, 0x0A30, 0x0A40 });
        of(0x0937) = letters({ 0x0A36 }); // ष as ਸ਼, the sibilant Gurmukhi has
    } else if (key8 == u"tamil") {
        // Tamil has one letter for each row's stops: the unvoiced one stands for all four.
        for (const auto& [from, to] : std::initializer_list<std::pair<char16_t, char16_t>> { { 0x0916, 0x0B95 },
                 { 0x0917, 0x0B95 }, { 0x0918, 0x0B95 }, { 0x091B, 0x0B9A }, { 0x091D, 0x0B9C }, { 0x0920, 0x0B9F },
                 { 0x0921, 0x0B9F }, { 0x0922, 0x0B9F }, { 0x0925, 0x0BA4 }, { 0x0926, 0x0BA4 }, { 0x0927, 0x0BA4 },
                 { 0x092B, 0x0BAA }, { 0x092C, 0x0BAA }, { 0x092D, 0x0BAA } })
            of(from) = letters({ to });
        // Anusvara as ம், which cannot be taken for the pulli as U+0B82 can; candrabindu the same.
        of(0x0902) = letters({ 0x0BAE, 0x0BCD });
        of(0x0901) = letters({ 0x0BAE, 0x0BCD });
        of(0x090B) = letters({ 0x0BB0, 0x0BC1 });
        of(0x0960) = letters({ 0x0BB0, 0x0BC2 });
        of(0x0943) = letters({ 0x0BCD, 0x0BB0, 0x0BC1 });
        of(0x0944) = letters({ 0x0BCD, 0x0BB0, 0x0BC2 });
        of(0x090C) = letters({ 0x0BB2, 0x0BC1 });
        of(0x0961) = letters({ 0x0BB2, 0x0BC2 });
        of(0x0962) = letters({ 0x0BCD, 0x0BB2, 0x0BC1 });
        of(0x0963) = letters({ 0x0BCD, 0x0BB2, 0x0BC2 });
    } else if (key8 == u"bengali") {
        of(0x0935) = letters({ 0x09AC }); // va and ba are one letter, ব
        of(0x0933) = letters({ 0x09B2 }); // no ḷa: ল
    }
    if (of(0x0950).isNull()) { // no letter for ॐ: o with the script's candrabindu (Bengali, Oriya) or anusvara
        const bool candrabindu = key8 == u"bengali" || key8 == u"oriya";
        of(0x0950) = of(0x0913) + of(candrabindu ? 0x0901 : 0x0902);
    }

    // A letter with a nukta the script has no single letter for: its consonant and the nukta.
    for (char16_t c = Devanagari::blockStart; c < Devanagari::blockEnd; ++c) {
        const char16_t base = Devanagari::baseOfNuktaForm(c);
        if (base && of(c).isNull() && !of(base).isNull())
            of(c) = of(base)
                + (of(Devanagari::nukta).isNull() ? QString(QChar(Devanagari::nukta)) : of(Devanagari::nukta));
    }
    for (QString& letter : forward) {
        if (!letter.isNull())
            letter = letter.normalized(QString::NormalizationForm_C);
    }

    // The script back to Devanagari: the letter of the same name, then the script's own letters.
    auto& back = script->_back;
    for (char16_t c = block->start; c < block->start + 0x80; ++c) {
        const QByteArray name = nameOf(c);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray tail = renamed(name.mid(prefix.size()), block->dravidian, false);
        char16_t found = byName(devanagariPrefix + tail);
        if (!found && (tail.endsWith(" EE") || tail.endsWith(" OO")))
            found = byName(devanagariPrefix + tail.chopped(1));
        if (found && Devanagari::inBlock(found))
            back[c - block->start] = QString(QChar(found));
    }
    // A letter made of a consonant and the nukta reads as that consonant with the nukta unless its
    // name gives a letter of its own (Gurmukhi ਸ਼ is श, ਲ਼ is ळ; Bengali ড় is ड़, not the ऱ of its name).
    const char16_t scriptNukta = byName(prefix + "SIGN NUKTA");
    for (char16_t c = block->start; c < block->start + 0x80; ++c) {
        const QString parts = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        if (parts.size() != 2 || parts[1].unicode() != scriptNukta || !inScript(parts[0].unicode()))
            continue;
        QString& letter = back[c - block->start];
        const QString& base = back[parts[0].unicode() - block->start];
        const QString devanagariParts = letter.normalized(QString::NormalizationForm_D);
        if (letter.isNull() || (devanagariParts.size() > 1 && devanagariParts.left(1) != base))
            letter = base + QChar(Devanagari::nukta);
        if (letter.normalized(QString::NormalizationForm_D) != base + QChar(Devanagari::nukta))
            script->_withNukta.insert(parts[0].unicode(), letter);
    }
    const auto backOf = [&](char16_t c) -> QString& { return back[c - block->start]; };
    if (key8 == u"gurmukhi") {
        backOf(0x0A02) = letters({ 0x0902 }); // bindi
        backOf(0x0A70) = letters({ 0x0902 }); // tippi
        backOf(0x0A01) = letters({ 0x0901 });
        backOf(0x0A51) = letters({ 0x0951 });
        backOf(0x0A75) = letters({ 0x094D, 0x092F }); // yakash: a subjoined ya
        backOf(0x0A5C) = letters({ 0x0921, 0x093C }); // ੜ is ड़, not the ऱ of its name
    } else if (key8 == u"tamil") {
        backOf(0x0B82) = letters({ 0x0902 });
    } else if (key8 == u"bengali") {
        backOf(0x09CE) = letters({ 0x0924, 0x094D }); // khanda ta
        backOf(0x09F0) = letters({ 0x0930 });
        backOf(0x09F1) = letters({ 0x0935 });
    } else if (key8 == u"malayalam") {
        // The chillu letters: a consonant without its vowel.
        for (const auto& [from, to] : std::initializer_list<std::pair<char16_t, char16_t>> { { 0x0D7A, 0x0923 },
                 { 0x0D7B, 0x0928 }, { 0x0D7C, 0x0930 }, { 0x0D7D, 0x0932 }, { 0x0D7E, 0x0933 }, { 0x0D7F, 0x0915 },
                 { 0x0D54, 0x092E }, { 0x0D55, 0x092F }, { 0x0D56, 0x0934 } })
            backOf(from) = letters({ to, Devanagari::virama });
    }
    for (QString& letter : back) {
        if (!letter.isNull())
            letter = letter.normalized(QString::NormalizationForm_C);
    }
    return script;
}

void IndicScript::appendScript(QStringView text, QString& out) const
{
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (Devanagari::inBlock(code)) {
            const QString& letter = _forward[code - Devanagari::blockStart];
            if (!letter.isNull()) {
                out += letter;
                continue;
            }
        }
        out += c;
    }
}
