#include "search_index_builder.h"

#include "content/content_error.h"
#include "content/json_dom.h"
#include "content/json_value.h"
#include "content/site_folder.h"
#include "content/url_composer.h"
#include "search_keys.h"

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

QString stringOf(const JsonValue& element, const QString& key)
{
    const JsonValue value = element.value(key);
    return value.isString() ? value.toString() : QString();
}

// The elements of an array (a copy that shares them: the value may be a temporary).
QList<JsonValue> elementsOf(const JsonValue& array) { return array.elements(); }
QList<JsonValue> elementsOf(const JsonValue& object, const QString& key) { return object.value(key).elements(); }

bool levelIsMissing(const QString& name) { return name.isEmpty() || name == u"null"; }

QString withoutExceptionPrefix(const QString& text)
{
    const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

struct WordRow {
    int line = 0;
    QString word;
    QString sandhied;
    QString stem;
    QString meaning;
};

// The SQLite file being written, with its statements.
class Writer {
public:
    explicit Writer(const QString& path)
        : _path(path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            _fail();
        exec("PRAGMA journal_mode = OFF");
        exec("PRAGMA synchronous = OFF");
        exec("PRAGMA page_size = 4096");
        exec("PRAGMA cache_size = -131072");
        exec(QStringLiteral("PRAGMA user_version = %1").arg(SearchIndexBuilder::schemaVersion).toUtf8().constData());
        exec("BEGIN");
        for (const char* statement : schemaStatements)
            exec(statement);
        _verse = prepare("INSERT INTO verses VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        _word = prepare("INSERT INTO words VALUES (?, ?, ?, ?, ?, ?, ?)");
        _index = prepare("INSERT INTO verse_index (rowid, text, words, stem, meaning, text_loose, words_loose,"
                         " stem_loose) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        _term = prepare("INSERT INTO terms VALUES (?, ?, ?)");
        _form = prepare("INSERT INTO forms VALUES (?, ?)");
    }
    ~Writer()
    {
        for (sqlite3_stmt* statement : { _verse, _word, _index, _term, _form })
            sqlite3_finalize(statement);
        sqlite3_close_v2(_db);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void exec(const char* sql)
    {
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            _fail();
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            _fail();
        return statement;
    }

    // Binds the values in order (QString as text, qint64 as integer) and runs the statement.
    template <typename... Values> void run(sqlite3_stmt* statement, const Values&... values)
    {
        int column = 0;
        (bind(statement, ++column, values), ...);
        if (sqlite3_step(statement) != SQLITE_DONE)
            _fail();
        sqlite3_reset(statement);
    }

    sqlite3_stmt* verse() const { return _verse; }
    sqlite3_stmt* word() const { return _word; }
    sqlite3_stmt* index() const { return _index; }
    sqlite3_stmt* term() const { return _term; }
    sqlite3_stmt* form() const { return _form; }

private:
    static void bind(sqlite3_stmt* statement, int column, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    static void bind(sqlite3_stmt* statement, int column, qint64 value) { sqlite3_bind_int64(statement, column, value); }

    [[noreturn]] void _fail()
    {
        const QString reason = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("out of memory");
        fail(_path, QStringLiteral("cannot be written (%1)").arg(reason));
    }

    QString _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _verse = nullptr;
    sqlite3_stmt* _word = nullptr;
    sqlite3_stmt* _index = nullptr;
    sqlite3_stmt* _term = nullptr;
    sqlite3_stmt* _form = nullptr;
};

// Keys of the words met so far (most words recur).
class KeyCache {
public:
    const QString& exact(const QString& word) { return _of(_exact, word, &SearchKeys::exactKey); }
    const QString& loose(const QString& word) { return _of(_loose, word, &SearchKeys::looseKey); }

private:
    using Map = QHash<QString, QString>;
    static const QString& _of(Map& map, const QString& word, QString (*make)(const QString&))
    {
        auto found = map.constFind(word);
        if (found != map.constEnd())
            return *found;
        if (map.size() > 1 << 20)
            map.clear();
        return *map.insert(word, make(word));
    }
    Map _exact;
    Map _loose;
};

class Build {
public:
    Build(const QString& booksFolder, Writer& writer, QStringList* warnings)
        : _root(QDir::cleanPath(QDir(booksFolder).absolutePath()))
        , _writer(writer)
        , _warnings(warnings)
    {
    }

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
        QString path = _root;
        for (const QString& level : levels)
            path += u'/' + level;
        path += u'/' + name;
        try {
            if (!SiteFolder::read(
                    _root, path, QDir::toNativeSeparators(path), SearchIndexBuilder::maxDocumentBytes, _body))
                return false;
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
            const bool flat = parts.size() == 1 && stringOf(parts[0], QStringLiteral("part")).isEmpty()
                && parts[0].value(QStringLiteral("part2")).size() == 1
                && stringOf(elementsOf(parts[0], QStringLiteral("part2"))[0], QStringLiteral("part")).isEmpty();
            for (const JsonValue& part : parts) {
                const QString partName = stringOf(part, QStringLiteral("part"));
                for (const JsonValue& group : elementsOf(part, QStringLiteral("part2"))) {
                    ++done;
                    if (group.isObject())
                        _group(name, partName, stringOf(group, QStringLiteral("part")), group, flat);
                    if (progress && !progress(done, total))
                        throw std::runtime_error("cancelled");
                }
            }
        }
        _finish();
    }

private:
    void _warn(const QString& text)
    {
        if (_warnings)
            *_warnings << text;
    }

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
                    const Member slokano = lastMember(object, "slokano");
                    std::string_view number;
                    if (!slokano || slokano->get_string().get(number) != simdjson::SUCCESS)
                        continue;
                    const QString key = QString::fromUtf8(number.data(), qsizetype(number.size()));
                    ChapterVerses& chapter = _chapterVerses[textOf(lastMember(object, "chaptno"))];
                    if (!chapter.lines.contains(key))
                        chapter.order << key;
                    chapter.lines[key] = _linesOf(object);
                }
            }
            _heldLevels = levels;
        }
        const QString placePart = flat ? QStringLiteral("null") : part;
        const QString placeSection = flat ? QStringLiteral("null") : group;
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
            if (!UrlComposer::isUnsafeFolderName(chapter.toString()) && QFileInfo::exists(chapterDocument)) {
                _collect(levels + QStringList { chapter.toString() }, chapterAnalyses);
            } else {
                if (!_groupAnalysisRead) {
                    _collect(levels, _analyses);
                    _groupAnalysisRead = true;
                }
                analyses = &_analyses;
            }
            for (const QString& slokano : std::as_const(verses->order))
                _verse(book, placePart, placeSection, chapter.toString(), slokano, verses->lines.value(slokano),
                    analyses->value({ chapter.toString(), slokano }));
        }
    }

    // The members of an analysis object the index reads.
    struct AnalysedWord {
        QString word;
        QString sandhied;
        QString morphInContext;
        QString meaning;
    };
    using Analyses = QHash<std::pair<QString, QString>, QList<AnalysedWord>>;

    // A member's value, when the object has the member.
    using Member = std::optional<simdjson::dom::element>;
    // The member of that name (the last one, as a repeated key reads).
    static Member lastMember(simdjson::dom::object object, std::string_view key)
    {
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
                << AnalysedWord { stringIn(word), stringIn(sandhied), stringIn(morph), stringIn(meaning) };
        }
    }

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

    void _verse(const QString& book, const QString& part, const QString& section, const QString& chapter,
        const QString& slokano, const QStringList& lines, const QList<AnalysedWord>& analyses)
    {
        QStringList keyedLines;
        for (const QString& line : lines)
            keyedLines << SearchKeys::normalised(line);
        QList<WordRow> rows;
        for (const AnalysedWord& element : analyses) {
            WordRow row;
            row.word = SearchKeys::normalised(element.word);
            row.sandhied = SearchKeys::normalised(element.sandhied);
            row.stem = SearchKeys::normalised(element.morphInContext.section(u'{', 0, 0));
            if (row.stem == u"-")
                row.stem.clear();
            row.meaning = element.meaning.trimmed();
            if (row.meaning == u"-")
                row.meaning.clear();
            if (row.word.isEmpty() && row.sandhied.isEmpty() && row.stem.isEmpty())
                continue;
            row.line = _lineOf(keyedLines, row.sandhied, row.word);
            rows << row;
        }
        // A verse without an analysis is searchable by the words of its lines.
        if (analyses.isEmpty()) {
            for (qsizetype number = 0; number < keyedLines.size(); ++number) {
                for (const QString& token : keyedLines[number].split(u' ', Qt::SkipEmptyParts)) {
                    if (std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isLetter(); }))
                        rows << WordRow { int(number), token, token, QString(), QString() };
                }
            }
        }

        const qint64 verseId = ++_verseCount;
        _writer.run(_writer.verse(), verseId, book, part, section, chapter, slokano, lines.join(u'\n'),
            _wordCount + 1, qint64(rows.size()));

        QStringList text, textLoose, words, wordsLoose, stems, stemsLoose, meanings;
        QSet<QString> surface, looseSurface, meaningTerms;
        for (const QString& line : std::as_const(keyedLines)) {
            for (const QString& token : SearchKeys::words(line)) {
                text << _keys.exact(token);
                textLoose << _keys.loose(token);
            }
        }
        for (const WordRow& row : std::as_const(rows)) {
            _writer.run(_writer.word(), ++_wordCount, verseId, qint64(row.line), row.word, row.sandhied, row.stem,
                row.meaning);
            QStringList rowStems, rowForms;
            for (const QString& token : SearchKeys::words(row.stem)) {
                stems << _keys.exact(token);
                stemsLoose << _keys.loose(token);
                rowStems << stems.back();
            }
            QStringList forms { row.word };
            if (row.sandhied != row.word)
                forms << row.sandhied;
            for (const QString& form : std::as_const(forms)) {
                for (const QString& token : SearchKeys::words(form)) {
                    words << _keys.exact(token);
                    wordsLoose << _keys.loose(token);
                    rowForms << words.back() << wordsLoose.back();
                }
            }
            // The stem of a word is known by the whole word's forms.
            if (rowStems.size() == 1) {
                for (const QString& key : { _keys.exact(row.word), _keys.loose(row.word), _keys.exact(row.sandhied),
                         _keys.loose(row.sandhied) }) {
                    if (!key.isEmpty())
                        _forms.insert({ key, rowStems.front() });
                }
            }
            for (const QString& token : SearchKeys::words(row.meaning))
                meanings << SearchKeys::meaningKey(token);
        }
        for (const QString& key : text + words)
            surface.insert(key);
        for (const QString& key : textLoose + wordsLoose)
            looseSurface.insert(key);
        for (const QString& key : std::as_const(meanings))
            meaningTerms.insert(key);
        for (const QString& key : std::as_const(surface))
            ++_terms[SearchIndexBuilder::SurfaceTerms][key];
        for (const QString& key : std::as_const(looseSurface))
            ++_terms[SearchIndexBuilder::LooseSurfaceTerms][key];
        for (const QString& key : std::as_const(meaningTerms))
            ++_terms[SearchIndexBuilder::MeaningTerms][key];

        const QChar space(u' ');
        _writer.run(_writer.index(), verseId, text.join(space), words.join(space), stems.join(space),
            meanings.join(space), textLoose.join(space), wordsLoose.join(space), stemsLoose.join(space));
    }

    // The number of the first line (normalised) that holds one of the forms, tried in order.
    static int _lineOf(const QStringList& lines, const QString& sandhied, const QString& word)
    {
        for (const QString& form : { sandhied, word }) {
            if (form.isEmpty())
                continue;
            for (qsizetype number = 0; number < lines.size(); ++number) {
                if (lines[number].contains(form))
                    return int(number);
            }
        }
        return 0;
    }

    void _finish()
    {
        // Gathered in hash tables, written in key order: the same library gives the same file.
        for (int group = 0; group < 3; ++group) {
            std::vector<std::pair<QString, int>> terms;
            terms.reserve(size_t(_terms[group].size()));
            for (auto it = _terms[group].cbegin(); it != _terms[group].cend(); ++it)
                terms.emplace_back(it.key(), it.value());
            _terms[group].clear();
            std::sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [term, verses] : terms) {
                if (!term.isEmpty())
                    _writer.run(_writer.term(), qint64(group), term, qint64(verses));
            }
        }
        std::vector<std::pair<QString, QString>> forms(_forms.cbegin(), _forms.cend());
        _forms.clear();
        std::sort(forms.begin(), forms.end());
        for (const auto& [form, stem] : forms)
            _writer.run(_writer.form(), form, stem);
        _writer.exec("INSERT INTO meta VALUES ('schema', '2')");
        _writer.exec("INSERT INTO verse_index (verse_index) VALUES ('optimize')");
        _writer.exec("COMMIT");
    }

    QString _root;
    Writer& _writer;
    QStringList* _warnings;
    KeyCache _keys;
    QStringList _heldLevels;
    QByteArray _body; // the document being read, its buffer reused
    struct ChapterVerses {
        QStringList order;
        QHash<QString, QStringList> lines;
    };
    QHash<QString, ChapterVerses> _chapterVerses;
    Analyses _analyses; // of the folder's own document, read when a chapter has none of its own
    bool _groupAnalysisRead = false;
    qint64 _verseCount = 0;
    qint64 _wordCount = 0;
    QHash<QString, int> _terms[3];
    QSet<std::pair<QString, QString>> _forms;
};

} // namespace

QStringList SearchIndexBuilder::schema()
{
    QStringList statements;
    for (const char* statement : schemaStatements)
        statements << QString::fromUtf8(statement);
    return statements;
}

void SearchIndexBuilder::build(const QString& booksFolder, const QString& outputFile,
    const std::function<bool(qint64, qint64)>& progress, QStringList* warnings)
{
    const QFileInfo output(outputFile);
    const QString folder = output.absolutePath();
    if (!QDir().mkpath(folder))
        fail(folder, QStringLiteral("the folder cannot be made"));
    if (!QFileInfo(booksFolder).isDir())
        fail(booksFolder, QStringLiteral("no such folder"));
    QTemporaryFile temporary(folder + QStringLiteral("/.") + output.fileName() + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open())
        fail(outputFile, QStringLiteral("cannot be written (%1)").arg(temporary.errorString()));
    temporary.close();
    const QString temporaryPath = temporary.fileName();
    try {
        Writer writer(temporaryPath);
        Build(booksFolder, writer, warnings).run(progress);
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()) == "cancelled")
            fail(outputFile, QStringLiteral("the build was cancelled; the file was not written"));
        throw;
    }
    {
        QFile written(temporaryPath);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            fail(outputFile, QStringLiteral("cannot be written (%1)").arg(written.errorString()));
    }
    QFile::setPermissions(temporaryPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(output.absoluteFilePath()).constData())
        != 0)
        fail(outputFile, QStringLiteral("cannot be written (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    temporary.setAutoRemove(false);
}
