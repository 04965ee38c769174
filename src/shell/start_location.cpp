/*
 * Turns a verse reference typed by the user into a place in the library and opens it. parse reads
 * either a slash path or the "Book, Part, Section Chapter.Verse" form into book, levels, chapter
 * and verse; within matches those names case-insensitively against the book tree and fills part
 * and section as the tree stores them; verseIn finds the verse in a loaded chapter. resolve chains
 * these around the repository's fetches of the books and of the chapter's verses, turning each
 * failure into an error text, and apply writes the result into the current location and UI state
 * and starts the loads.
 */
#include "start_location.h"

#include "content/book_repository.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/current_location.h"
#include "state/failure_text.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QRegularExpression>

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A level of a path that stands for "no level": empty, or "null" as the book tree writes it.
bool isNoLevel(const QString& name) { return name.isEmpty() || name == QStringLiteral("null"); }

// A book shown without parts and sections: one unnamed part holding one unnamed section.
bool isFlat(const Book& book)
{
    return book.part1.size() == 1 && book.part1.first().part.isEmpty() && book.part1.first().part2.size() == 1
        && book.part1.first().part2.first().part.isEmpty();
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

} // namespace

QString StartLocation::_refusal(const QString& why) const
{
    // Each refusal starts with the text as asked, e.g. Cannot open "Gita 2.47": followed by the
    // reason.
    return QStringLiteral("Cannot open %1: %2").arg(quoted(asked), why);
}

std::optional<StartLocation> StartLocation::parse(const QString& text, QString* error)
{
    StartLocation place;
    place.asked = text;
    const auto refuse = [&](const QString& why) -> std::optional<StartLocation> {
        if (error)
            *error = place._refusal(why);
        return std::nullopt;
    };
    // The first line: "Copy reference" puts the verse's lines under the reference.
    const QString trimmed = text.trimmed().section(u'\n', 0, 0).trimmed();
    if (trimmed.contains(u'/')) {
        const QStringList segments = trimmed.split(u'/');
        // Three to five segments: book, up to two levels, chapter and verse. "Gita/Part/Sec/2/47"
        // gives levels ["Part", "Sec"], chapter "2" and verse "47"; "Gita/2/47" gives no levels.
        if (segments.size() < 3 || segments.size() > 5)
            return refuse(QStringLiteral("a verse is named as BOOK/PART/SECTION/CHAPTER/VERSE, BOOK/CHAPTER/VERSE in a "
                                         "book without parts and sections, or as \"Copy reference\" writes it "
                                         "(\"Book Chapter.Verse\")"));
        place.book = segments.first().trimmed();
        place.levels = segments.mid(1, segments.size() - 3);
        for (QString& level : place.levels)
            level = level.trimmed();
        place.chapter = segments[segments.size() - 2].trimmed();
        place.verse = segments.last().trimmed();
    } else {
        // "Book, Part, Section Chapter.Verse": the last word is the chapter and the verse.
        static const QRegularExpression reference(QStringLiteral("^(.*\\S)\\s+(\\S+)\\.([^.\\s]+)$"));
        // The first group runs to the last whitespace, and the verse holds no dot, so the chapter
        // takes everything before the last dot: "Book, P, S 2.47" gives names "Book, P, S",
        // chapter "2", verse "47"; "Book 1.2.3" gives chapter "1.2" and verse "3".
        const QRegularExpressionMatch match = reference.match(trimmed);
        if (!match.hasMatch())
            return refuse(QStringLiteral("a verse is named as \"Book Chapter.Verse\" (as \"Copy reference\" writes "
                                         "it) or as BOOK/CHAPTER/VERSE"));
        const QStringList names = match.captured(1).split(u',');
        // Comma-separated names before the chapter: the book, then at most two levels.
        if (names.size() > 3)
            return refuse(QStringLiteral("a verse has at most a book, a part and a section before its chapter"));
        place.book = names.first().trimmed();
        for (qsizetype i = 1; i < names.size(); ++i)
            place.levels << names[i].trimmed();
        place.chapter = match.captured(2);
        place.verse = match.captured(3);
    }
    if (place.book.isEmpty() || place.chapter.isEmpty() || place.verse.isEmpty())
        return refuse(QStringLiteral("the book, the chapter and the verse must be named"));
    // Only two levels set part and section here; with one level both stay "null", and within
    // decides which level it names.
    place.part = place.levels.size() == 2 ? place.levels[0] : QStringLiteral("null");
    place.section = place.levels.size() == 2 ? place.levels[1] : QStringLiteral("null");
    return place;
}

std::optional<StartLocation> StartLocation::within(const QList<Book>& books, QString* error) const
{
    const auto refuse = [&](const QString& why) -> std::optional<StartLocation> {
        if (error)
            *error = _refusal(why);
        return std::nullopt;
    };
    // The first book whose name matches case-insensitively is used.
    const Book* found = nullptr;
    for (const Book& candidate : books) {
        if (sameName(candidate.book, book)) {
            found = &candidate;
            break;
        }
    }
    if (!found)
        return refuse(QStringLiteral("there is no book %1 in the library").arg(quoted(book)));

    // Every chapter of the book with that name, with the names of its part and section.
    struct Candidate {
        QString part;
        QString section;
        QString chapter;
    };
    QList<Candidate> candidates;
    // Every chapter of that name in any part and section is a candidate; the levels narrow them
    // below.
    for (const Part& p : found->part1) {
        for (const ChapterGroup& group : p.part2) {
            for (const QString& c : group.chapters) {
                if (sameName(c, chapter))
                    candidates.append({ p.part, group.part, c });
            }
        }
    }
    // The levels given must be the chapter's named levels ("" and "null" naming an unnamed one);
    // one level may also be either of the two.
    QStringList given;
    // "" and "null" drop out, leaving only the levels that name something.
    for (const QString& level : levels) {
        if (!isNoLevel(level))
            given << level;
    }
    const auto matches = [&](const Candidate& c) {
        QStringList named;
        for (const QString& level : { c.part, c.section }) {
            if (!level.isEmpty())
                named << level;
        }
        // With no levels, every candidate matches, so a chapter name found twice in the book ends
        // in the ambiguity refusal.
        if (levels.isEmpty())
            return true; // the chapter alone, where the book has one of that name
        // With two levels the first must name the candidate's part, or the part must be unnamed
        // when the first level is "" or "null".
        if (levels.size() == 2 && !(isNoLevel(levels[0]) ? c.part.isEmpty() : sameName(levels[0], c.part)))
            return false;
        // Counts differ: only a single given level can still match, by naming the part or the
        // section. A chapter in part "P", section "S", asked as "Book, S 3.1", gives given ["S"]
        // and named ["P", "S"], and matches through the section.
        if (given.size() != named.size()) {
            return levels.size() == 1 && given.size() == 1
                && (sameName(given[0], c.part) || sameName(given[0], c.section));
        }
        // Same count: the names are compared in order. Levels ["null", "S"] against an unnamed
        // part and section "S" give given ["S"] and named ["S"], a match.
        for (qsizetype i = 0; i < given.size(); ++i) {
            if (!sameName(given[i], named[i]))
                return false;
        }
        return true;
    };
    QList<Candidate> matching;
    for (const Candidate& c : candidates) {
        if (matches(c))
            matching << c;
    }
    // Two matches cannot be told apart, so the user is asked to add a level.
    if (matching.size() > 1) {
        return refuse(QStringLiteral("%1 has more than one chapter %2: name its part or section as well")
                          .arg(found->book, quoted(chapter)));
    }
    // At most one match is left here; its spelling from the tree replaces what was typed.
    for (const Candidate& c : matching) {
        StartLocation place = *this;
        place.book = found->book;
        const bool flat = isFlat(*found);
        // A flat book's part and section become "null", as the verse list loads them.
        place.part = flat ? QStringLiteral("null") : c.part;
        place.section = flat ? QStringLiteral("null") : c.section;
        place.chapter = c.chapter;
        return place;
    }
    QStringList where { found->book };
    for (const QString& level : given)
        where << level;
    // The levels are named in the message only when the book has a chapter of that name elsewhere.
    return refuse(candidates.isEmpty()
            ? QStringLiteral("%1 has no chapter %2").arg(found->book, quoted(chapter))
            : QStringLiteral("%1 has no chapter %2").arg(where.join(QStringLiteral(", ")), quoted(chapter)));
}

std::optional<QString> StartLocation::verseIn(const ShlokaCollection& verses, QString* error) const
{
    // An exact lookup first, then a case-insensitive scan in collection order; both return the
    // spelling stored in the chapter.
    if (const Shloka* exact = verses.find(verse))
        return exact->slokano;
    for (const Shloka& shloka : verses.values()) {
        if (sameName(shloka.slokano, verse))
            return shloka.slokano;
    }
    if (error)
        *error = _refusal(QStringLiteral("chapter %1 has no verse %2").arg(quoted(chapter), quoted(verse)));
    return std::nullopt;
}

QCoro::Task<StartLocation::Outcome> StartLocation::resolve(BookRepository* repository, StartLocation asked)
{
    Outcome outcome;
    QList<Book> books;
    try {
        books = co_await repository->fetchAllBooks();
    } catch (...) {
        outcome.error = asked._refusal(
            QStringLiteral("the library could not be read: %1").arg(failureText(std::current_exception())));
        co_return outcome;
    }
    std::optional<StartLocation> place = asked.within(books, &outcome.error);
    if (!place)
        co_return outcome;
    ShlokaCollection verses;
    try { // with the levels as the verse list loads them
        verses = co_await repository->fetchSlokams(place->book, place->part, place->section, place->chapter);
    } catch (...) {
        outcome.error = asked._refusal(QStringLiteral("the verses of chapter %1 could not be read: %2")
                                           .arg(quoted(place->chapter), failureText(std::current_exception())));
        co_return outcome;
    }
    const std::optional<QString> verse = place->verseIn(verses, &outcome.error);
    if (!verse)
        co_return outcome;
    // The stored spelling of the verse replaces the one typed.
    place->verse = *verse;
    outcome.place = place;
    co_return outcome;
}

void StartLocation::apply(ServiceRegistry& registry) const
{
    CurrentLocation* location = registry.location();
    // The location is written in full first, then the UI selection; both panels are collapsed and
    // the verse and analysis loads start from the values just set, with nothing here waiting for
    // them to finish.
    location->setCurrentBook(book);
    location->setCurrentPart(part);
    location->setCurrentSection(section);
    location->setCurrentChapter(chapter);
    location->setCurrentSlokaNo(verse);
    UIStateProvider* ui = registry.uiState();
    ui->selectChapter(chapter);
    ui->selectSloka(verse);
    ui->setIsLeftCollapsed(true);
    ui->setIsRightCollapsed(true);
    registry.shlokaProvider()->loadShlokas(book, part, section, chapter);
    registry.analysisProvider()->loadAnalysis(book, part, section, chapter, verse);
}
