/*
 * Splits a "kaaraka_sambandha" value on ";" and keeps each piece whose text after the last comma
 * is an anvaya number that AnvayaNumber::parse accepts. It also counts the pieces it could not
 * read, and from what it found decides whether the value is a list of relations, no head, empty or
 * unreadable.
 */
#include "relation_parser.h"

#include "anvaya_number.h"

RelationParser::Result RelationParser::parse(const QString& value)
{
    Result result;
    const QString trimmed = value.trimmed();
    // The whole value "-" is answered at once. A "-" among other pieces is only noted, and it
    // counts only when nothing else is found.
    if (trimmed == u"-") {
        result.kind = Kind::NoHead;
        return result;
    }
    bool sawPiece = false;
    bool sawNoHead = false;
    for (const QStringView rawPiece : QStringView(trimmed).split(u';')) {
        const QStringView piece = rawPiece.trimmed();
        if (piece.isEmpty())
            continue;
        if (piece == u"-") {
            sawNoHead = true;
            continue;
        }
        sawPiece = true;
        // The number comes after the last comma, so a relation name may itself hold a comma.
        const qsizetype comma = piece.lastIndexOf(u',');
        if (comma < 0) {
            ++result.malformedPieces;
            continue;
        }
        const QString name = piece.left(comma).trimmed().toString();
        const QString target = piece.mid(comma + 1).trimmed().toString();
        // A piece is kept only when its target parses, so callers can parse relation.target again
        // and rely on getting a number.
        if (name.isEmpty() || name == u"-" || !AnvayaNumber::parse(target)) {
            ++result.malformedPieces;
            continue;
        }
        result.relations << Relation { name, target };
    }
    // Relations win over everything else; otherwise any non-"-" piece makes the value Unreadable.
    // For example, "x; -" gives Unreadable with one malformed piece, " ; - ;" gives NoHead, and
    // "a,1.2; junk" gives Relations with malformedPieces 1.
    if (!result.relations.isEmpty())
        result.kind = Kind::Relations;
    else
        result.kind = sawPiece ? Kind::Unreadable : sawNoHead ? Kind::NoHead : Kind::Empty;
    return result;
}
