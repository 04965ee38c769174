#include "meaning_formatter.h"

#include <QStringList>

namespace {

const QString bulletBreak = QStringLiteral("\n\u2022 ");
const QString glossPrefix = QStringLiteral("\n  \U0001F4D6 ");
const QString piecePrefix = QStringLiteral("\U0001F539 ");

} // namespace

bool MeaningFormatter::isWhiteSpace(char16_t c)
{
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x00A0: case 0x1680:
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005:
    case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return false;
    }
}

QString MeaningFormatter::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text.at(end - 1).unicode()))
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

// "\s+" -> " "
QString MeaningFormatter::collapseWhiteSpace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (isWhiteSpace(text.at(i).unicode())) {
            out.append(QLatin1Char(' '));
            while (i < n && isWhiteSpace(text.at(i).unicode()))
                ++i;
        } else {
            out.append(text.at(i));
            ++i;
        }
    }
    return out;
}

// Global replacement of "(\s*Lit\. [^;]+;)" by "\n  📖 " + trimmed match + "\n".
// At a start position p the pattern matches exactly when the white space run from p is followed
// by "Lit. ", then by a character other than ";", then (later) by a ";": backtracking cannot
// help anywhere else, since a shorter white space run leaves a white space character where "L"
// must stand, and "[^;]+" can only end right before the first ";". The leftmost match therefore
// starts at the beginning of the white space run in front of the first "Lit. " that succeeds
// (but not before the end of the previous match), and it ends at the first ";" after it.
QString MeaningFormatter::setLiteralGlossesApart(const QString& text)
{
    static const QString lit = QStringLiteral("Lit. ");
    const qsizetype n = text.size();
    QString out;
    qsizetype lastIndex = 0; // end of the previous match
    qsizetype semicolon = -1; // first ";" at or after the current search point (cached)
    qsizetype from = 0;
    while (from < n) {
        const qsizetype w = text.indexOf(lit, from);
        if (w < 0)
            break;
        const qsizetype bodyStart = w + lit.size();
        if (semicolon < bodyStart) {
            semicolon = text.indexOf(QLatin1Char(';'), bodyStart);
            if (semicolon < 0)
                break; // no ";" after this or any later "Lit. "
        }
        if (semicolon == bodyStart) { // "[^;]+" needs one character
            from = w + 1;
            continue;
        }
        qsizetype start = w;
        while (start > lastIndex && isWhiteSpace(text.at(start - 1).unicode()))
            --start;
        const qsizetype end = semicolon + 1;
        out.append(QStringView(text).mid(lastIndex, start - lastIndex));
        out.append(glossPrefix);
        out.append(trimmed(text.mid(start, end - start)));
        out.append(QLatin1Char('\n'));
        lastIndex = end;
        from = end;
    }
    if (lastIndex == 0)
        return text;
    out.append(QStringView(text).mid(lastIndex));
    return out;
}

// String.prototype.split with "\s*-{2,}\s*". At a position q the pattern matches when the
// white space run from q is followed by at least two "-"; the match then takes all the "-" and
// all the white space after them. A failed run is skipped as a whole, since every start inside
// it ends at the same place.
QStringList MeaningFormatter::splitAtDashRuns(const QString& text)
{
    QStringList pieces;
    const qsizetype n = text.size();
    qsizetype p = 0;
    qsizetype q = 0;
    while (q < n) {
        qsizetype d = q;
        while (d < n && isWhiteSpace(text.at(d).unicode()))
            ++d;
        qsizetype e = d;
        while (e < n && text.at(e) == QLatin1Char('-'))
            ++e;
        if (e - d < 2) {
            q = (d > q) ? d : q + 1;
            continue;
        }
        while (e < n && isWhiteSpace(text.at(e).unicode()))
            ++e;
        pieces.append(text.mid(p, q - p));
        p = e;
        q = e;
    }
    pieces.append(text.mid(p));
    return pieces;
}

// ";" -> "\n• ", then "|" -> "\n• ". The replacement holds neither character, so one pass
// gives the same text as the two replacements one after the other.
QString MeaningFormatter::replaceSeparators(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('|'))
            out.append(bulletBreak);
        else
            out.append(c);
    }
    return out;
}

QString MeaningFormatter::parseMeaning(const QString& meaning)
{
    return parseMeaning(meaning, EntityDecoder());
}

QString MeaningFormatter::parseMeaning(const QString& meaning, const EntityDecoder& decoder)
{
    QString text = decoder.convert(meaning);
    text = collapseWhiteSpace(text);
    text = setLiteralGlossesApart(text);
    text = replaceSeparators(text);

    QString result;
    for (const QString& piece : splitAtDashRuns(text)) {
        const QString cleaned = trimmed(piece);
        if (cleaned.isEmpty())
            continue;
        result.append(piecePrefix);
        result.append(cleaned);
        result.append(QLatin1String("\n\n"));
    }
    return trimmed(result);
}
