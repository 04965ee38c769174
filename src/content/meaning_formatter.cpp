#include "meaning_formatter.h"

#include <QList>

namespace {

const QString bulletBreak = QStringLiteral("\n\u2022 ");
const QString glossPrefix = QStringLiteral("\n  \U0001F4D6 ");
const QString piecePrefix = QStringLiteral("\U0001F539 ");

} // namespace

bool MeaningFormatter::isWhiteSpace(char16_t c)
{
    if (c > 0x20 && c < 0xA0)
        return false;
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

QStringView MeaningFormatter::trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

QString MeaningFormatter::trimmed(const QString& text)
{
    const QStringView view = trimmed(QStringView(text));
    return view.size() == text.size() ? text : view.toString();
}

// "\s+" -> " "
QString MeaningFormatter::collapseWhiteSpace(const QString& text)
{
    const qsizetype n = text.size();
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    // Unchanged unless some white space is not a lone space.
    qsizetype first = 0;
    while (first < n && !(isWhiteSpace(in[first]) && (in[first] != u' ' || (first + 1 < n && isWhiteSpace(in[first + 1])))))
        ++first;
    if (first == n)
        return text;
    QString out(n, Qt::Uninitialized);
    auto* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    for (qsizetype i = 0; i < n;) {
        if (isWhiteSpace(in[i])) {
            *o++ = u' ';
            while (i < n && isWhiteSpace(in[i]))
                ++i;
        } else {
            *o++ = in[i++];
        }
    }
    out.truncate(o - begin);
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
    out.reserve(n + 16);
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
        out.append(trimmed(QStringView(text).sliced(start, end - start)));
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
QList<QStringView> MeaningFormatter::splitAtDashRuns(QStringView text)
{
    QList<QStringView> pieces;
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    qsizetype p = 0;
    qsizetype q = 0;
    while (q < n) {
        qsizetype d = q;
        while (d < n && isWhiteSpace(s[d]))
            ++d;
        qsizetype e = d;
        while (e < n && s[e] == u'-')
            ++e;
        if (e - d < 2) {
            q = (d > q) ? d : q + 1;
            continue;
        }
        while (e < n && isWhiteSpace(s[e]))
            ++e;
        pieces.append(text.sliced(p, q - p));
        p = e;
        q = e;
    }
    pieces.append(text.sliced(p));
    return pieces;
}

// ";" -> "\n• ", then "|" -> "\n• ". The replacement holds neither character, so one pass
// gives the same text as the two replacements one after the other.
QString MeaningFormatter::replaceSeparators(const QString& text)
{
    const qsizetype n = text.size();
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype separators = 0;
    for (qsizetype i = 0; i < n; ++i)
        separators += (in[i] == u';' || in[i] == u'|');
    if (separators == 0)
        return text;
    QString out(n + separators * (bulletBreak.size() - 1), Qt::Uninitialized);
    auto* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] == u';' || in[i] == u'|') {
            *o++ = u'\n';
            *o++ = u'\u2022';
            *o++ = u' ';
        } else {
            *o++ = in[i];
        }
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
    result.reserve(text.size() + 16);
    for (const QStringView piece : splitAtDashRuns(text)) {
        const QStringView cleaned = trimmed(piece);
        if (cleaned.isEmpty())
            continue;
        // Each piece ends in "\n\n"; trimming the whole removes only the last piece's, since
        // every piece starts with "🔹" and ends without white space.
        if (!result.isEmpty())
            result.append(QLatin1String("\n\n"));
        result.append(piecePrefix);
        result.append(cleaned);
    }
    return result;
}
