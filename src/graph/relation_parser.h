#pragma once

#include <QList>
#include <QString>

// Reads a word's "kaaraka_sambandha" value: relations separated by ";", each written as
// "<relation>,<anvaya number of the word it depends on>" (for example "विशेषणम्,1.3").
class RelationParser {
public:
    struct Relation {
        QString name; // the relation, trimmed
        QString target; // the anvaya number as written, trimmed
        bool operator==(const Relation&) const = default;
    };
    enum class Kind {
        Relations, // at least one well-formed relation (malformed pieces may sit beside them)
        NoHead, // "-": the word depends on no other word
        Empty, // "" or only spaces and separators
        Unreadable, // text without a single well-formed relation
    };
    struct Result {
        Kind kind = Kind::Empty;
        QList<Relation> relations;
        int malformedPieces = 0; // pieces that could not be read
    };

    static Result parse(const QString& value);
};
