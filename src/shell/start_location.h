#pragma once

#include "content/book.h"
#include "content/shloka_collection.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class BookRepository;
class ServiceRegistry;

// The verse the reader starts at (`--open`). The place is named either as a path,
// "BOOK/CHAPTER/VERSE" (a book without parts and sections), "BOOK/LEVEL/CHAPTER/VERSE" (one named
// level: the part or the section) or "BOOK/PART/SECTION/CHAPTER/VERSE", or as "Copy reference" writes
// it, "Book Chapter.Verse" or "Book, Part, Section Chapter.Verse" (the levels that have names).
// Names match the library's without regard to case; the place opened is spelt as the library spells it.
struct StartLocation {
    QString book;
    QString part; // "null" for a book shown without parts and sections, as the book tree writes it
    QString section;
    QString chapter;
    QString verse;

    // What was asked for: the place as given, and the level names given between book and chapter.
    QString asked;
    QStringList levels;

    // The place asked for (book, levels, chapter and verse as given); absent, with *error set,
    // when the text has neither form.
    static std::optional<StartLocation> parse(const QString& text, QString* error = nullptr);

    // This place in the library: the book, its part and section and the chapter, as the library
    // spells them; absent, with *error set ("Cannot open ...: there is no book ..."), when the
    // library has no such chapter.
    std::optional<StartLocation> within(const QList<Book>& books, QString* error = nullptr) const;
    // The verse of the chapter's verses that is asked for (its number as the chapter writes it);
    // absent, with *error set, when the chapter has no such verse.
    std::optional<QString> verseIn(const ShlokaCollection& verses, QString* error = nullptr) const;

    struct Outcome;
    // Looks the place up: the library's books, then the chapter's verses. A load that fails gives
    // its own reason.
    static QCoro::Task<Outcome> resolve(BookRepository* repository, StartLocation asked);

    // Opens it as choosing the chapter and then the verse does (location, choices, loads of the
    // chapter's verses and the verse's analysis), with both side panels collapsed.
    void apply(ServiceRegistry& registry) const;

private:
    QString _refusal(const QString& why) const;
};

struct StartLocation::Outcome {
    std::optional<StartLocation> place; // the place in the library
    QString error; // "" when found
};
