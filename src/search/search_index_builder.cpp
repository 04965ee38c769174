/*
 * Builds the library's search index: Build walks books.json and, for each book, part and group,
 * reads that folder's slokas.json and then an analysis.json, either the chapter's own or the
 * folder's. Each verse, with its lines and analysed words, is handed to a SearchIndexWriter in
 * document order. A verse or analysis document that cannot be used is skipped with a warning,
 * while a failure of books.json stops the build. Verse and analysis documents are parsed with
 * simdjson from one reused buffer, so a parsed array lasts only until the next read. Progress is
 * reported once per group and may cancel the build, in which case the writer is never finished.
 */
#include "search_index_builder.h"

#include "content/content_error.h"
#include "content/json_dom.h"
#include "content/json_value.h"
#include "content/site_folder.h"
#include "content/url_composer.h"
#include "search_index_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// verse_index is a contentless FTS5 table (content=''), so it keeps only the index and not the
// text. detail=full keeps token positions, which phrase queries need. The tokenizer keeps
// diacritics (ā stays apart from a) and counts letters, numbers, private-use characters and marks
// as word characters, so Devanagari vowel signs and viramas stay inside their word.
const char* const schemaStatements[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE verses (id INTEGER PRIMARY KEY, book TEXT NOT NULL, part TEXT NOT NULL, section TEXT NOT NULL,"
    " chapter TEXT NOT NULL, slokano TEXT NOT NULL, lines TEXT NOT NULL, first_word INTEGER NOT NULL,"
    " word_count INTEGER NOT NULL)",
    "CREATE TABLE words (id INTEGER PRIMARY KEY, verse INTEGER NOT NULL, line INTEGER NOT NULL, word TEXT NOT NULL,"
    " sandhied TEXT NOT NULL, stem TEXT NOT NULL, meaning TEXT NOT NULL)",
    "CREATE TABLE terms (grp INTEGER NOT NULL, term TEXT NOT NULL, verses INTEGER NOT NULL, PRIMARY KEY (grp, term))"
    " WITHOUT ROWID",
    "CREATE TABLE forms (form TEXT NOT NULL, stem TEXT NOT NULL, PRIMARY KEY (form, stem)) WITHOUT ROWID",
    "CREATE VIRTUAL TABLE verse_index USING fts5(text, words, stem, meaning, text_loose, words_loose, stem_loose,"
    " content='', columnsize=0, detail=full, tokenize=\"unicode61 remove_diacritics 0 categories 'L* N* Co M*'\")",
};

// The message begins with the path in native form; build lets this exception pass to its caller
// unchanged.
[[noreturn]] void fail(const QString& file, const QString& reason)
{
    throw std::runtime_error((QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason).toStdString());
}

QString textForm(const JsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isInt())
        return QString::number(value.toInt());
    return QString();
}

// An absent member or one that is not a string reads as "".
QString stringOf(const JsonValue& element, const QString& key)
{
    const JsonValue value = element.value(key);
    return value.isString() ? value.toString() : QString();
}

// The elements of an array (a copy that shares them: the value may be a temporary).
QList<JsonValue> elementsOf(const JsonValue& array) { return array.elements(); }
QList<JsonValue> elementsOf(const JsonValue& object, const QString& key) { return object.value(key).elements(); }

// A level named "null" counts as absent, so it adds no folder. Example: a part "null" puts the
// group's folder directly under the book.
bool levelIsMissing(const QString& name) { return name.isEmpty() || name == u"null"; }

// Removes the "Exception: " lead of a ContentError's text so that the reason can follow "path: "
// in a warning or error.
QString withoutExceptionPrefix(const QString& text)
{
    const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

// Keeps the verses of the last folder it read (_heldLevels), so consecutive groups that resolve to
// the same folder read its slokas.json and its folder analysis only once.
class Build {
public:
    Build(const QString& booksFolder, SearchIndexWriter& writer, QStringList* warnings)
        : _root(QDir::cleanPath(QDir(booksFolder).absolutePath()))
        , _writer(writer)
        , _warnings(warnings)
    {
    }

    // The path is the root, then each level, then the name. A required document that is missing,
    // unparsable or not an array throws through fail. Otherwise the caller gets an empty array,
    // with a warning unless the file is simply absent.
    JsonValue document(const QStringList& levels, const QString& name, bool required)
    {
        QString path = _root;
        for (const QString& level : levels)
            path += u'/' + level;
        path += u'/' + name;
        try {
            QByteArray body;
            if (!SiteFolder::read(_root, path, QDir::toNativeSeparators(path), SearchIndexBuilder::maxDocumentBytes,
                    body)) {
                if (required)
                    fail(path, QStringLiteral("no such file"));
                return JsonValue::fromArray({});
            }
            const JsonValue value = JsonValue::parse(body, QStringLiteral("The document"));
            if (!value.isArray()) {
                if (required)
                    fail(path, QStringLiteral("not a JSON array"));
                _warn(QDir::toNativeSeparators(path) + QStringLiteral(": not a JSON array; skipped"));
                return JsonValue::fromArray({});
            }
            return value;
        } catch (const ContentError& error) {
            QString reason = withoutExceptionPrefix(error.text());
            // The parser's sentence starts with "The document is", which would repeat the path
            // that now comes before it.
            reason.replace(QStringLiteral("The document is"), QStringLiteral("it is"));
            if (required)
                fail(path, reason);
            _warn(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason + QStringLiteral("; skipped"));
            return JsonValue::fromArray({});
        }
    }

    // The same for the verse and analysis documents, read as the parser's DOM (valid until the next
    // parse on this thread) so that only the members the index needs become text: false when the
    // document is missing or left out.
    bool array(const QStringList& levels, const QString& name, simdjson::dom::array* out)
    {
        // A missing file is left out silently, while an unparsable file or one that is not an
        // array is warned about. A caller must finish with *out before calling again, because the
        // next read overwrites _body.
        QString path = _root;
        for (const QString& level : levels)
            path += u'/' + level;
        path += u'/' + name;
        try {
            if (!SiteFolder::read(
                    _root, path, QDir::toNativeSeparators(path), SearchIndexBuilder::maxDocumentBytes, _body))
                return false;
            // simdjson reads past the end of its input, so the buffer needs padding before it is
            // parsed.
            JsonValue::reservePadding(_body);
            const simdjson::dom::element root = JsonDom::parse(_body, QStringLiteral("The document"));
            if (root.get_array().get(*out) != simdjson::SUCCESS) {
                _warn(QDir::toNativeSeparators(path) + QStringLiteral(": not a JSON array; skipped"));
                return false;
            }
            return true;
        } catch (const ContentError& error) {
            QString reason = withoutExceptionPrefix(error.text());
            reason.replace(QStringLiteral("The document is"), QStringLiteral("it is"));
            _warn(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason + QStringLiteral("; skipped"));
            return false;
        } catch (const std::bad_alloc&) {
            _warn(QDir::toNativeSeparators(path) + QStringLiteral(": not enough memory to read it; skipped"));
            return false;
        }
    }

    // Every group is counted before any verse document is read, so the first call to progress
    // already has its total. A false answer from progress aborts the run by throwing "cancelled".
    void run(const std::function<bool(qint64, qint64)>& progress)
    {
        const JsonValue books = document({}, QStringLiteral("books.json"), true);
        qint64 total = 0;
        for (const JsonValue& book : books.elements()) {
            for (const JsonValue& part : elementsOf(book, QStringLiteral("part1")))
                total += part.value(QStringLiteral("part2")).size();
        }
        qint64 done = 0;
        if (progress && !progress(done, total))
            throw std::runtime_error("cancelled");
        for (const JsonValue& book : books.elements()) {
            const QString name = stringOf(book, QStringLiteral("book"));
            if (!book.isObject() || name.isEmpty())
                continue;
            if (UrlComposer::isUnsafeFolderName(name)) {
                _warn(QStringLiteral("%1: the book \"%2\" is not a folder name of the library; skipped")
                          .arg(QDir::toNativeSeparators(_root + QStringLiteral("/books.json")), name));
                continue;
            }
            QList<JsonValue> parts;
            for (const JsonValue& part : elementsOf(book, QStringLiteral("part1"))) {
                if (part.isObject())
                    parts << part;
            }
            // A book is flat when it has one unnamed part holding one unnamed group. Its verses
            // are stored with "null" as both part and section, while other books keep their names,
            // including "".
            const bool flat = parts.size() == 1 && stringOf(parts[0], QStringLiteral("part")).isEmpty()
                && parts[0].value(QStringLiteral("part2")).size() == 1
                && stringOf(elementsOf(parts[0], QStringLiteral("part2"))[0], QStringLiteral("part")).isEmpty();
            for (const JsonValue& part : parts) {
                const QString partName = stringOf(part, QStringLiteral("part"));
                for (const JsonValue& group : elementsOf(part, QStringLiteral("part2"))) {
                    // Every group entry is counted, even one that is not an object, so that done
                    // keeps pace with total.
                    ++done;
                    if (group.isObject())
                        _group(name, partName, stringOf(group, QStringLiteral("part")), group, flat);
                    if (progress && !progress(done, total))
                        throw std::runtime_error("cancelled");
                }
            }
        }
    }

private:
    void _warn(const QString& text)
    {
        if (_warnings)
            *_warnings << text;
    }

    // levels is the book followed by those of part and group that are present. A level that is not
    // a safe folder name skips the whole group with a warning.
    void _group(const QString& book, const QString& part, const QString& group, const JsonValue& value, bool flat)
    {
        QStringList levels { book };
        for (const QString& level : { part, group }) {
            if (levelIsMissing(level))
                continue;
            if (UrlComposer::isUnsafeFolderName(level)) {
                _warn(QStringLiteral("%1: the part \"%2\" of \"%3\" is not a folder name of the library; skipped")
                          .arg(QDir::toNativeSeparators(_root + QStringLiteral("/books.json")), level, book));
                return;
            }
            levels << level;
        }
        // A new folder makes the verses and folder analysis cached for the old one stale, so both
        // are dropped here before the new folder is read.
        if (levels != _heldLevels) {
            _analyses.clear();
            _groupAnalysisRead = false;
            // The verses of each chapter by number, in first-seen order, the last content kept.
            _chapterVerses.clear();
            simdjson::dom::array verses;
            if (array(levels, QStringLiteral("slokas.json"), &verses)) {
                for (const simdjson::dom::element element : verses) {
                    simdjson::dom::object object;
                    if (element.get_object().get(object) != simdjson::SUCCESS)
                        continue;
                    // slokano must be a JSON string or the verse is skipped. chaptno may be a
                    // string or an integer: {"chaptno": 3, "slokano": "3.1"} is filed under
                    // chapter "3".
                    const Member slokano = lastMember(object, "slokano");
                    std::string_view number;
                    if (!slokano || slokano->get_string().get(number) != simdjson::SUCCESS)
                        continue;
                    const QString key = QString::fromUtf8(number.data(), qsizetype(number.size()));
                    ChapterVerses& chapter = _chapterVerses[textOf(lastMember(object, "chaptno"))];
                    // A repeated verse number keeps its first place in the order but takes the
                    // later lines.
                    if (!chapter.lines.contains(key))
                        chapter.order << key;
                    chapter.lines[key] = _linesOf(object);
                }
            }
            _heldLevels = levels;
        }
        const QString placePart = flat ? QStringLiteral("null") : part;
        const QString placeSection = flat ? QStringLiteral("null") : group;
        // Only chapters that the group lists and that slokas.json has verses for are written, in
        // the group's listed order. Entries in the list that are not strings are ignored.
        for (const JsonValue& chapter : elementsOf(value, QStringLiteral("chapters"))) {
            if (!chapter.isString())
                continue;
            const auto verses = _chapterVerses.constFind(chapter.toString());
            if (verses == _chapterVerses.constEnd())
                continue;
            // A chapter's own analysis document answers for its verses when there is one, as the
            // reader reads it; the document of its folder otherwise.
            Analyses chapterAnalyses;
            const Analyses* analyses = &chapterAnalyses;
            const QString chapterDocument
                = _root + u'/' + levels.join(u'/') + u'/' + chapter.toString() + QStringLiteral("/analysis.json");
            // A chapter's own analysis.json is only looked for when the chapter name is a safe
            // folder name. Otherwise the folder's document is read on first need and then reused
            // for the folder's other chapters.
            if (!UrlComposer::isUnsafeFolderName(chapter.toString()) && QFileInfo::exists(chapterDocument)) {
                _collect(levels + QStringList { chapter.toString() }, chapterAnalyses);
            } else {
                if (!_groupAnalysisRead) {
                    _collect(levels, _analyses);
                    _groupAnalysisRead = true;
                }
                analyses = &_analyses;
            }
            // The analysis is matched by the pair (chapter, verse number) as text. A verse with no
            // analysed words gets an empty list and is still written.
            for (const QString& slokano : std::as_const(verses->order))
                _writer.addVerse(book, placePart, placeSection, chapter.toString(), slokano,
                    verses->lines.value(slokano), analyses->value({ chapter.toString(), slokano }));
        }
    }

    using Analyses = QHash<std::pair<QString, QString>, QList<SearchIndexWriter::Word>>;

    // A member's value, when the object has the member.
    using Member = std::optional<simdjson::dom::element>;
    // The member of that name (the last one, as a repeated key reads).
    static Member lastMember(simdjson::dom::object object, std::string_view key)
    {
        // Every field is scanned and each match overwrites the previous one, so a key given twice
        // yields its second value.
        Member found;
        for (const auto field : object) {
            if (field.key == key)
                found = field.value;
        }
        return found;
    }
    static QString stringIn(const Member& element)
    {
        std::string_view text;
        if (!element || element->get_string().get(text) != simdjson::SUCCESS)
            return QString();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    // As textForm reads a JsonValue: a string as it stands, an integer's digits, "" otherwise.
    static QString textOf(const Member& member)
    {
        // Floating-point numbers, booleans, null, arrays and objects all read as "", as does an
        // unsigned integer too large for qint64.
        if (!member)
            return QString();
        const simdjson::dom::element element = *member;
        int64_t integer = 0;
        uint64_t unsignedInteger = 0;
        switch (element.type()) {
        case simdjson::dom::element_type::STRING:
            return stringIn(element);
        case simdjson::dom::element_type::INT64:
            return element.get_int64().get(integer) == simdjson::SUCCESS ? QString::number(integer) : QString();
        case simdjson::dom::element_type::UINT64:
            if (element.get_uint64().get(unsignedInteger) == simdjson::SUCCESS
                && unsignedInteger <= uint64_t(std::numeric_limits<qint64>::max()))
                return QString::number(unsignedInteger);
            return QString();
        default:
            return QString();
        }
    }

    // Each analysis element adds one word to the list of its (chaptno, slokano) pair, in document
    // order. Elements that are not objects are skipped. Absent or non-string fields become "", and
    // a repeated key keeps its last value. A missing document leaves into as it was.
    void _collect(const QStringList& levels, Analyses& into)
    {
        simdjson::dom::array elements;
        if (!array(levels, QStringLiteral("analysis.json"), &elements))
            return;
        for (const simdjson::dom::element element : elements) {
            simdjson::dom::object object;
            if (element.get_object().get(object) != simdjson::SUCCESS)
                continue;
            Member chaptno, slokano, word, sandhied, morph, meaning;
            for (const auto field : object) {
                const std::string_view key = field.key;
                if (key == "chaptno")
                    chaptno = field.value;
                else if (key == "slokano")
                    slokano = field.value;
                else if (key == "word")
                    word = field.value;
                else if (key == "sandhied_word")
                    sandhied = field.value;
                else if (key == "morph_in_context")
                    morph = field.value;
                else if (key == "english_meaning")
                    meaning = field.value;
            }
            into[{ textOf(chaptno), textOf(slokano) }]
                << SearchIndexWriter::Word { stringIn(word), stringIn(sandhied), stringIn(morph), stringIn(meaning) };
        }
    }

    // A string "spart" is split at '#': "a b#c d" gives two lines, "a b" and "c d". Failing that,
    // "sparts" must be an array whose elements are all strings, or the verse gets no lines at all.
    // A verse with neither member also gets none.
    static QStringList _linesOf(simdjson::dom::object object)
    {
        const Member spart = lastMember(object, "spart");
        if (spart && spart->type() == simdjson::dom::element_type::STRING)
            return stringIn(spart).split(u'#');
        QStringList lines;
        simdjson::dom::array sparts;
        const Member list = lastMember(object, "sparts");
        if (!list || list->get_array().get(sparts) != simdjson::SUCCESS)
            return lines;
        for (const simdjson::dom::element line : sparts) {
            if (line.type() != simdjson::dom::element_type::STRING)
                return {};
            lines << stringIn(line);
        }
        return lines;
    }

    QString _root;
    SearchIndexWriter& _writer;
    QStringList* _warnings;
    QStringList _heldLevels;
    // Parsed arrays point into this buffer.
    QByteArray _body; // the document being read, its buffer reused
    struct ChapterVerses {
        QStringList order;
        QHash<QString, QStringList> lines;
    };
    // Keyed by chapter as text; the entries hold only the folder named in _heldLevels.
    QHash<QString, ChapterVerses> _chapterVerses;
    Analyses _analyses; // of the folder's own document, read when a chapter has none of its own
    // Set once the folder's analysis.json has been tried, found or not, so that it is not read
    // again for another chapter of the same folder.
    bool _groupAnalysisRead = false;
};

} // namespace

// The statements in schemaStatements' order, as UTF-8 text.
QStringList SearchIndexBuilder::schema()
{
    QStringList statements;
    for (const char* statement : schemaStatements)
        statements << QString::fromUtf8(statement);
    return statements;
}

// The output folder is made and the books folder checked before the writer is created. Once the
// run ends normally, finish is called. A cancellation is turned into a failure that names the
// output file, and every other runtime_error is passed on as it was thrown.
void SearchIndexBuilder::build(const QString& booksFolder, const QString& outputFile,
    const std::function<bool(qint64, qint64)>& progress, QStringList* warnings)
{
    const QFileInfo output(outputFile);
    const QString folder = output.absolutePath();
    if (!QDir().mkpath(folder))
        fail(folder, QStringLiteral("the folder cannot be made"));
    if (!QFileInfo(booksFolder).isDir())
        fail(booksFolder, QStringLiteral("no such folder"));
    SearchIndexWriter writer(outputFile);
    try {
        Build(booksFolder, writer, warnings).run(progress);
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()) == "cancelled")
            fail(outputFile, QStringLiteral("the build was cancelled; the file was not written"));
        throw;
    }
    writer.finish();
}
