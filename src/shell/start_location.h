#pragma once

#include <QString>
#include <optional>

class ServiceRegistry;

// The verse the reader starts at (`--open "BOOK/PART/SECTION/CHAPTER/VERSE"`, or
// "BOOK/CHAPTER/VERSE" for a book without part and section levels, which are then "null").
struct StartLocation {
    QString book;
    QString part;
    QString section;
    QString chapter;
    QString verse;

    // The location of a path; absent, with *error set, when the path has another form.
    static std::optional<StartLocation> parse(const QString& path, QString* error = nullptr);

    // Opens it as choosing the chapter and then the verse does (location, choices, loads of the
    // chapter's verses and the verse's analysis), with both side panels collapsed.
    void apply(ServiceRegistry& registry) const;
};
