/*
 * Streams verses into the library's site layout. add() normalises level names and gathers the
 * verses of one chapter; when the chapter key changes, _flush() writes the gathered chapter into
 * its group's slokas.json and its own analysis.json through _append(), and _register() records the
 * new chapter in the book tree kept for books.json. _append() leaves each document an open JSON
 * array, which finish() closes before it writes books.json. Along the way _inOrder tracks whether
 * verses come in the book tree's order, the condition for feeding the search index directly.
 */
#include "site_writer.h"
#include "json_out.h"
#include "search/search_index_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>

namespace {

QString keyOf(const CorpusVerse& verse)
{
    // Unit and record separators keep the pieces apart, so book "A" with level "B" and book "AB"
    // with none give different keys.
    return verse.book + QChar(0x1F) + verse.levels.join(QChar(0x1F)) + QChar(0x1E) + verse.chapter;
}

[[noreturn]] void fail(const QString& what, const QFile& file)
{
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(what, QDir::toNativeSeparators(file.fileName()), file.errorString())
                                 .toStdString());
}

} // namespace

SiteWriter::SiteWriter(QString booksFolder, SearchIndexWriter* index)
    : _booksFolder(std::move(booksFolder))
    , _index(index)
{
}

QString SiteWriter::levelName(const QString& text, const QString& empty)
{
    // simplified() collapses whitespace; path separators and NUL are taken out so that a name
    // stays a single folder name, and "." or ".." would name the folder itself or its parent.
    QString name = text.simplified();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    name.remove(QChar(0));
    if (name.isEmpty())
        return empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    return name;
}

void SiteWriter::add(CorpusVerse verse, ImportReport& report)
{
    verse.book = levelName(verse.book, QStringLiteral("Untitled"));
    // Only two levels are kept: ["a","b","c","d"] becomes ["a","b","c.d"] and then ["a","b.c.d"].
    while (verse.levels.size() > 2) // deeper levels join the group's name
        verse.levels[verse.levels.size() - 2] += QLatin1Char('.') + verse.levels.takeLast();
    for (QString& level : verse.levels)
        level = levelName(level);
    verse.chapter = levelName(verse.chapter);
    const QString key = keyOf(verse);
    // A new key ends the chapter gathered so far: it is written out before the new one is
    // registered, so _flush() only ever sees verses of one chapter.
    if (key != _currentKey) {
        _flush(report);
        _currentKey = key;
        _register(verse, report);
    }
    _current.append(std::move(verse));
}

void SiteWriter::_register(const CorpusVerse& verse, ImportReport& report)
{
    // A chapter seen before is not listed again and clears _inOrder, since its verses no longer
    // follow the order of the book tree.
    if (_chapterSeen.contains(_currentKey)) {
        _inOrder = false;
        return; // a chapter whose verses come in more than one run: its documents are appended to
    }
    _chapterSeen.insert(_currentKey, true);
    ++report.chapters;
    auto found = _bookIndex.constFind(verse.book);
    // A known book that is not the last one listed means the verses went back to an earlier book.
    if (found != _bookIndex.constEnd() && size_t(*found) + 1 != _books.size())
        _inOrder = false;
    if (found == _bookIndex.constEnd()) {
        found = _bookIndex.insert(verse.book, qsizetype(_books.size()));
        _books.push_back(Book { verse.book, {} });
        ++report.books;
    }
    Book& book = _books[size_t(*found)];
    const QString partName = verse.levels.size() == 2 ? verse.levels[0] : QString();
    const QString groupName = verse.levels.isEmpty() ? QString() : verse.levels.last();
    // Parts and groups are found by name with a linear search; coming back to any but the last one
    // also breaks the order.
    auto part = std::find_if(book.parts.begin(), book.parts.end(), [&](const Part& p) { return p.name == partName; });
    if (part == book.parts.end()) {
        book.parts.push_back(Part { partName, {} });
        part = book.parts.end() - 1;
    } else if (part + 1 != book.parts.end()) {
        _inOrder = false;
    }
    auto group = std::find_if(
        part->groups.begin(), part->groups.end(), [&](const Group& g) { return g.name == groupName; });
    if (group == part->groups.end()) {
        part->groups.push_back(Group { groupName, {} });
        group = part->groups.end() - 1;
    } else if (group + 1 != part->groups.end()) {
        _inOrder = false;
    }
    group->chapters.append(verse.chapter);
}

QString SiteWriter::_groupFolder(const CorpusVerse& verse) const
{
    QString folder = _booksFolder + QLatin1Char('/') + verse.book;
    for (const QString& level : verse.levels)
        folder += QLatin1Char('/') + level;
    return folder;
}

void SiteWriter::_flush(ImportReport& report)
{
    if (_current.isEmpty())
        return;
    const CorpusVerse& first = _current.first();
    // Folder and names come from the first verse; every gathered verse shares its key, so they are
    // the same for all of them.
    const QString groupFolder = _groupFolder(first);
    const QString partName = first.levels.size() == 2 ? first.levels[0] : QString();
    const QString groupName = first.levels.isEmpty() ? QString() : first.levels.last();

    if (_index && _inOrder) {
        // A verse number met twice in the chapter stops direct indexing before any of this
        // chapter's verses reach the index.
        QSet<QString> numbers;
        for (const CorpusVerse& verse : std::as_const(_current)) {
            if (numbers.contains(verse.slokano)) {
                _inOrder = false;
                break;
            }
            numbers.insert(verse.slokano);
        }
    }
    if (_index && _inOrder) {
        for (const CorpusVerse& verse : std::as_const(_current))
            _index->addVerse(verse.book, partName, groupName, verse.chapter, verse.slokano, verse.lines, verse.indexWords);
    }

    QByteArray verses;
    QByteArray analyses;
    qsizetype analysisBytes = 0;
    for (const CorpusVerse& verse : std::as_const(_current))
        analysisBytes += verse.analysis.size() + 64 * (verse.objectStarts.size() + 1);
    analyses.reserve(analysisBytes);
    verses.reserve(512 * _current.size());
    for (const CorpusVerse& verse : std::as_const(_current)) {
        if (!verses.isEmpty())
            verses += ",\n";
        verses += '{';
        // The id joins book, chapter and verse with "-": book "Book", chapter "2", verse "47"
        // gives "Book-2-47".
        JsonOut::appendMember(verses, "_id", QStringList { verse.book, verse.chapter, verse.slokano }.join(QLatin1Char('-')), true);
        JsonOut::appendMember(verses, "book", verse.book);
        JsonOut::appendMember(verses, "part1", partName);
        JsonOut::appendMember(verses, "part2", groupName);
        JsonOut::appendMember(verses, "chaptno", verse.chapter);
        JsonOut::appendMember(verses, "slokano", verse.slokano);
        JsonOut::appendMember(verses, "sparts", verse.lines);
        verses += verse.extra;
        verses += '}';
        ++report.verses;
        if (verse.analysis.isEmpty())
            continue;
        ++report.analysedVerses;
        report.words += verse.words;
        QByteArray head;
        JsonOut::appendMember(head, "chaptno", verse.chapter, true);
        JsonOut::appendMember(head, "slokano", verse.slokano);
        head += ',';
        // The verse's place goes in front of each object's members.
        if (!analyses.isEmpty())
            analyses += ",\n";
        // Copies the analysis up to each object start and puts the head there: with the analysis
        // {"w":1},{"w":2} and starts 1 and 9, the head follows each "{".
        qsizetype from = 0;
        for (const qsizetype at : verse.objectStarts) {
            analyses.append(verse.analysis.constData() + from, at - from);
            analyses += head;
            from = at;
        }
        analyses.append(verse.analysis.constData() + from, verse.analysis.size() - from);
    }
    _append(groupFolder + QStringLiteral("/slokas.json"), verses);
    // Every chapter has its own analysis document, empty when none of its verses has an analysis, so
    // that a verse of it is answered from its chapter and never from elsewhere.
    _append(groupFolder + QLatin1Char('/') + first.chapter + QStringLiteral("/analysis.json"), analyses);
    _current.clear();
}

void SiteWriter::_append(const QString& file, const QByteArray& objects)
{
    // The first write to a document in this run creates or truncates it and opens its array with
    // "[\n"; later writes append to it.
    const bool open = _isOpen.value(file);
    if (!open)
        QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(open ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot write"), out);
    QByteArray data;
    if (!open) {
        data = "[\n";
        _isOpen.insert(file, true);
        _opened << file;
    }
    if (!objects.isEmpty()) {
        // A comma before the objects unless the array holds none yet.
        if (open && out.size() > 2)
            data += ",\n";
        data += objects;
    }
    // An empty write to an open document writes nothing; a first one still writes "[\n", so every
    // chapter's documents exist.
    if (!data.isEmpty() && out.write(data) != data.size())
        fail(QStringLiteral("Cannot write"), out);
}

void SiteWriter::_writeFile(const QString& file, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size())
        fail(QStringLiteral("Cannot write"), out);
}

void SiteWriter::finish(ImportReport& report)
{
    _flush(report);
    for (const QString& file : std::as_const(_opened)) {
        QFile out(file);
        // Closes each array begun in this run; the three bytes are newline, bracket and newline.
        if (!out.open(QIODevice::Append) || out.write("\n]\n") != 3)
            fail(QStringLiteral("Cannot write"), out);
    }
    _opened.clear();
    _isOpen.clear();

    QByteArray books = "[\n";
    // books.json nests parts ("part1") and their groups ("part2"), each group listing its chapters
    // in the order they were first met.
    for (size_t b = 0; b < _books.size(); ++b) {
        const Book& book = _books[b];
        books += b ? ",\n{" : "{";
        JsonOut::appendMember(books, "book", book.name, true);
        books += ",\"part1\":[";
        for (size_t p = 0; p < book.parts.size(); ++p) {
            books += p ? ",{" : "{";
            JsonOut::appendMember(books, "part", book.parts[p].name, true);
            books += ",\"part2\":[";
            for (size_t g = 0; g < book.parts[p].groups.size(); ++g) {
                books += g ? ",{" : "{";
                JsonOut::appendMember(books, "part", book.parts[p].groups[g].name, true);
                JsonOut::appendMember(books, "chapters", book.parts[p].groups[g].chapters);
                books += '}';
            }
            books += "]}";
        }
        books += "]}";
    }
    books += "\n]\n";
    _writeFile(_booksFolder + QStringLiteral("/books.json"), books);

    // A book of one unnamed part holding one unnamed chapter group is listed without either.
    if (indexedInOrder()) {
        // Done only when the index was fed in order; otherwise the index is built from the
        // documents instead.
        for (const Book& book : _books) {
            if (book.parts.size() == 1 && book.parts[0].name.isEmpty() && book.parts[0].groups.size() == 1
                && book.parts[0].groups[0].name.isEmpty())
                _index->markFlat(book.name);
        }
    }
}
