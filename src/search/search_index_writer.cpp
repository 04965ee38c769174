/*
 * Turns verses handed over by a caller into rows of an SQLite search index, doing the indexing on
 * a worker thread. The public SearchIndexWriter methods wrap each verse, or each flat-marking of a
 * book, as a Job and pass it to Private::hand. A bounded queue feeds work(), which runs addVerse
 * or markFlat in the order the jobs arrived. Database holds the open file and its prepared
 * inserts, all inside one transaction begun when it opens. Keys are interned into ids as verses
 * go, with per-group verse counts and stem–form pairs kept in memory. finish() drains the queue,
 * writes terms and forms in key-text order, optimises the full-text index, commits, syncs and
 * renames the temporary file over the output.
 */
#include "search_index_writer.h"

#include "search_index_builder.h"
#include "search_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// Every failure in this file ends here, as the "file: reason" message, with the path in the
// platform's separators.
[[noreturn]] void fail(const QString& file, const QString& reason)
{
    throw std::runtime_error((QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason).toStdString());
}

// The SQLite file being written, with its statements.
class Database {
public:
    explicit Database(const QString& path)
        : _path(path)
    {
        // Creates the file if needed; every step below throws through _fail, so a Database that
        // finishes construction has all six statements prepared.
        if (sqlite3_open_v2(path.toUtf8().constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            _fail();
        // Journaling and syncing are off; a crash can leave only the temporary file half-written,
        // and that file is never renamed over the output.
        exec("PRAGMA journal_mode = OFF");
        exec("PRAGMA synchronous = OFF");
        exec("PRAGMA page_size = 4096");
        // A negative cache_size is read by SQLite as KiB, so this is a 128 MiB page cache.
        exec("PRAGMA cache_size = -131072");
        exec(QStringLiteral("PRAGMA user_version = %1").arg(SearchIndexBuilder::schemaVersion).toUtf8().constData());
        // The transaction opened here stays open until finish() runs COMMIT, so the whole build is
        // one write.
        exec("BEGIN");
        for (const QString& statement : SearchIndexBuilder::schema())
            exec(statement.toUtf8().constData());
        // The full-text index merges its pieces once, at the end ('optimize'), not as it grows.
        exec("INSERT INTO verse_index (verse_index, rank) VALUES ('automerge', 0)");
        exec("INSERT INTO verse_index (verse_index, rank) VALUES ('crisismerge', 64)");
        // Nine values: verse id, book, part, section, chapter, slokano, the joined lines, the id
        // of its first word row and its number of word rows.
        verse = prepare("INSERT INTO verses VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Seven values: word id, verse id, line number, word, sandhied form, stem and meaning.
        word = prepare("INSERT INTO words VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The rowid is the verse id, so a full-text hit maps straight to verses.id.
        index = prepare("INSERT INTO verse_index (rowid, text, words, stem, meaning, text_loose, words_loose,"
                        " stem_loose) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        term = prepare("INSERT INTO terms VALUES (?, ?, ?)");
        form = prepare("INSERT INTO forms VALUES (?, ?)");
        // Takes a book's first and last verse id; the book test keeps any other book's verses
        // inside that id span untouched.
        flat = prepare("UPDATE verses SET part = 'null', section = 'null' WHERE id BETWEEN ? AND ? AND book = ?");
    }
    ~Database()
    {
        // Reached with all statements still live only when close() was not called; closing with
        // the transaction still open discards the build.
        for (sqlite3_stmt* statement : { verse, word, index, term, form, flat })
            sqlite3_finalize(statement);
        sqlite3_close_v2(_db);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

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

    // Binds the values in order (QString and QByteArray as text, qint64 as integer) and runs the statement.
    template <typename... Values> void run(sqlite3_stmt* statement, const Values&... values)
    {
        // SQLite numbers bind columns from 1, so the counter starts at 0 and is incremented before
        // each bind.
        int column = 0;
        (bind(statement, ++column, values), ...);
        if (sqlite3_step(statement) != SQLITE_DONE)
            _fail();
        // Reset after each step so the same prepared statement serves the next row; every call
        // binds all its columns again.
        sqlite3_reset(statement);
    }

    // Finalises the statements and closes the file.
    void close()
    {
        for (sqlite3_stmt** statement : { &verse, &word, &index, &term, &form, &flat }) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (sqlite3_close(_db) != SQLITE_OK)
            _fail();
        _db = nullptr;
    }

    sqlite3_stmt* verse = nullptr;
    sqlite3_stmt* word = nullptr;
    sqlite3_stmt* index = nullptr;
    sqlite3_stmt* term = nullptr;
    sqlite3_stmt* form = nullptr;
    sqlite3_stmt* flat = nullptr;

private:
    static void bind(sqlite3_stmt* statement, int column, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is a local that is gone when
        // bind returns.
        sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // The bytes must stay until the statement has run (run() steps at once).
    static void bind(sqlite3_stmt* statement, int column, const QByteArray& utf8)
    {
        // The Phrase and Meaning bytes bound here sit in caches that are only cleared at the start
        // of the next verse, so they outlive this step.
        sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    }
    // A column of keys, each written after a space: the text after the first.
    static void bind(sqlite3_stmt* statement, int column, QStringView text)
    {
        // For example " a b" is stored as "a b"; an empty column stays empty.
        const QByteArray utf8 = text.mid(1).toUtf8();
        sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    static void bind(sqlite3_stmt* statement, int column, qint64 value) { sqlite3_bind_int64(statement, column, value); }

    [[noreturn]] void _fail()
    {
        // The open call leaves the handle null only when it could not allocate one, so there is no
        // SQLite message to read.
        const QString reason = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("out of memory");
        fail(_path, QStringLiteral("cannot be written (%1)").arg(reason));
    }

    QString _path;
    sqlite3* _db = nullptr;
};

} // namespace

// The indexing members below are used only by the worker thread while it runs, and by finish()
// once drain() has joined it.
class SearchIndexWriter::Private {
public:
    // A verse handed over, or (with `flat`) a book to be listed without part and section.
    struct Job {
        QString book, part, section, chapter, slokano;
        QStringList lines;
        QList<SearchIndexWriter::Word> words;
        bool flat = false;
    };

    // The temporary file sits in the output's own folder, so the final rename never crosses file
    // systems; QTemporaryFile replaces XXXXXX with a unique part.
    explicit Private(const QString& outputFile)
        : output(outputFile)
        , temporary(QFileInfo(outputFile).absolutePath() + QStringLiteral("/.") + QFileInfo(outputFile).fileName()
              + QStringLiteral(".XXXXXX.tmp"))
    {
        const QString folder = QFileInfo(outputFile).absolutePath();
        if (!QDir().mkpath(folder))
            fail(folder, QStringLiteral("the folder cannot be made"));
        if (!temporary.open())
            fail(outputFile, QStringLiteral("cannot be written (%1)").arg(temporary.errorString()));
        // Opening the file only reserves its name; SQLite then opens it by path. Until finish()
        // turns auto-removal off, destroying Private deletes it.
        temporary.close();
        database = std::make_unique<Database>(temporary.fileName());
    }

    // A key's text and what is counted of it in each group of terms.
    struct Key {
        QString text;
        int verses[3] = { 0, 0, 0 }; // verses holding it, per group
        int lastVerse[3] = { 0, 0, 0 }; // the last verse counted, per group
    };
    struct Keys {
        int exact = 0;
        int loose = 0;
    };
    // A text of an analysis object as the index keeps it.
    struct Phrase {
        QString text; // normalised
        QByteArray utf8;
        QList<Keys> tokens; // of its words
        Keys whole; // of the whole text
    };
    struct Meaning {
        QString text;
        QByteArray utf8;
        QList<int> keys;
    };
    // Pointers into the caches; they stay valid through one addVerse call, because caches are
    // trimmed only when the next verse begins.
    struct Row {
        int line = 0;
        const Phrase* word = nullptr;
        const Phrase* sandhied = nullptr;
        const Phrase* stem = nullptr;
        const Meaning* meaning = nullptr;
    };

    // Ids are dense from 0 in first-seen order and never removed, so they depend on the order
    // verses arrive; finish() reorders by text.
    int keyId(const QString& text)
    {
        const auto found = keyIds.constFind(text);
        if (found != keyIds.constEnd())
            return *found;
        const int id = int(keys.size());
        keys.push_back(Key { text });
        keyIds.insert(text, id);
        return id;
    }

    // The keys of a word as written (most words recur: they are remembered).
    Keys keysOf(const QString& word)
    {
        const auto found = wordKeys.constFind(word);
        if (found != wordKeys.constEnd())
            return *found;
        // Cleared wholesale above 262144 entries; keyIds is never cleared, so recomputing a word
        // gives the same ids.
        if (wordKeys.size() > 1 << 18)
            wordKeys.clear();
        const Keys made { keyId(SearchKeys::exactKey(word)), keyId(SearchKeys::looseKey(word)) };
        wordKeys.insert(word, made);
        return made;
    }

    Phrase makePhrase(const QString& text)
    {
        Phrase phrase { text, text.toUtf8(), {}, keysOf(text) };
        for (const QString& token : SearchKeys::words(text))
            phrase.tokens << keysOf(token);
        return phrase;
    }

    // Caches of texts already met (node-based: what they hold stays in place while they grow;
    // emptied between verses when they grow large).
    struct Hash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    template <typename T> using Cache = std::unordered_map<QString, T, Hash>;
    // make runs only on a miss; the pointer returned stays valid until the cache is cleared.
    template <typename T> static const T* remembered(Cache<T>& cache, const QString& raw, auto make)
    {
        const auto found = cache.find(raw);
        if (found != cache.end())
            return &found->second;
        return &cache.emplace(raw, make()).first->second;
    }
    // Each cache is emptied once it exceeds 65536 entries. This runs only at the start of a verse,
    // so no Row still points into a cache.
    void trimCaches()
    {
        constexpr size_t most = 1 << 16;
        for (Cache<Phrase>* cache : { &wordPhrases, &stemPhrases, &linePhrases }) {
            if (cache->size() > most)
                cache->clear();
        }
        if (meanings.size() > most)
            meanings.clear();
    }

    const Phrase* wordPhrase(const QString& raw)
    {
        return remembered(wordPhrases, raw, [&] { return makePhrase(SearchKeys::normalised(raw)); });
    }
    const Phrase* stemPhrase(const QString& morphInContext)
    {
        return remembered(stemPhrases, morphInContext, [&] {
            // The stem is the text before the first '{'; "-" means no stem and becomes an empty
            // phrase with no tokens.
            QString stem = SearchKeys::normalised(morphInContext.section(u'{', 0, 0));
            if (stem == u"-")
                stem.clear();
            return makePhrase(stem);
        });
    }
    const Phrase* linePhrase(const QString& token)
    {
        return remembered(linePhrases, token, [&] { return makePhrase(token); });
    }
    const Meaning* meaningOf(const QString& raw)
    {
        // Keyed by the raw text; a meaning of "-" is stored as empty text with no keys.
        return remembered(meanings, raw, [&] {
            Meaning meaning;
            meaning.text = raw.trimmed();
            if (meaning.text == u"-")
                meaning.text.clear();
            meaning.utf8 = meaning.text.toUtf8();
            for (const QString& token : SearchKeys::words(meaning.text))
                meaning.keys << keyId(SearchKeys::meaningKey(token));
            return meaning;
        });
    }

    void count(int group, int key, int verse)
    {
        Key& entry = keys[size_t(key)];
        // Counts each key at most once per verse and group; a key met three times in verse 7 adds
        // 1.
        if (entry.lastVerse[group] != verse) {
            entry.lastVerse[group] = verse;
            ++entry.verses[group];
        }
    }

    // The number of the first line (normalised) that holds one of the forms, tried in order.
    static int lineOf(const QStringList& lines, const QString& sandhied, const QString& word)
    {
        for (const QString* form : { &sandhied, &word }) {
            if (form->isEmpty())
                continue;
            for (qsizetype number = 0; number < lines.size(); ++number) {
                if (lines[number].contains(*form))
                    return int(number);
            }
        }
        return 0;
    }

    void addVerse(const QString& book, const QString& part, const QString& section, const QString& chapter,
        const QString& slokano, const QStringList& lines, const QList<SearchIndexWriter::Word>& words)
    {
        // Trimmed before this verse takes any pointers into the caches.
        trimCaches();
        QStringList keyedLines;
        keyedLines.reserve(lines.size());
        for (const QString& line : lines)
            keyedLines << SearchKeys::normalised(line);
        rows.clear();
        for (const SearchIndexWriter::Word& word : words) {
            Row row { 0, wordPhrase(word.word), wordPhrase(word.sandhied), stemPhrase(word.morphInContext),
                meaningOf(word.meaning) };
            // A word with no text in any of its three forms gets no word row and is not counted in
            // the verse's word count.
            if (row.word->text.isEmpty() && row.sandhied->text.isEmpty() && row.stem->text.isEmpty())
                continue;
            row.line = lineOf(keyedLines, row.sandhied->text, row.word->text);
            rows.push_back(row);
        }
        // A verse without an analysis is searchable by the words of its lines.
        if (words.isEmpty()) {
            for (qsizetype number = 0; number < keyedLines.size(); ++number) {
                // Split on spaces only, so attached punctuation stays in the row's text; its keys
                // come from the word split inside makePhrase.
                for (const QString& token : keyedLines[number].split(u' ', Qt::SkipEmptyParts)) {
                    if (std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isLetter(); })) {
                        const Phrase* phrase = linePhrase(token);
                        rows.push_back(Row { int(number), phrase, phrase, &noPhrase, &noMeaning });
                    }
                }
            }
        }

        // Ids follow call order from 1; each book's range runs from its first verse to its latest
        // one.
        const qint64 verseId = ++verseCount;
        auto range = bookRanges.find(book);
        if (range == bookRanges.end())
            range = bookRanges.insert(book, { verseId, verseId });
        range->second = verseId;
        // wordCount + 1 is the id the first word row below will get; with wordCount 40 and 3 rows,
        // this verse's words are 41 to 43.
        database->run(database->verse, verseId, book, part, section, chapter, slokano, lines.join(u'\n'),
            wordCount + 1, qint64(rows.size()));

        // Cleared, not reallocated: the buffers keep their capacity across verses.
        for (auto* column : { &text, &textLoose, &wordsColumn, &wordsLoose, &stems, &stemsLoose, &meaningColumn })
            column->clear();
        const auto append = [this](QString& column, int key) {
            column += u' ';
            column += keys[size_t(key)].text;
        };
        const auto surface = [&](Keys found) {
            append(wordsColumn, found.exact);
            append(wordsLoose, found.loose);
        };
        // The text columns are built from every word of the lines, whether or not the verse has an
        // analysis.
        for (const QString& line : std::as_const(keyedLines)) {
            for (const QString& token : SearchKeys::words(line)) {
                const Keys found = keysOf(token);
                append(text, found.exact);
                append(textLoose, found.loose);
                count(SearchIndexBuilder::SurfaceTerms, found.exact, int(verseId));
                count(SearchIndexBuilder::LooseSurfaceTerms, found.loose, int(verseId));
            }
        }
        for (const Row& row : rows) {
            database->run(database->word, ++wordCount, verseId, qint64(row.line), row.word->utf8, row.sandhied->utf8,
                row.stem->utf8, row.meaning->utf8);
            for (const Keys& found : row.stem->tokens) {
                append(stems, found.exact);
                append(stemsLoose, found.loose);
            }
            // The sandhied form is added only when it differs from the word, so identical forms do
            // not put the same keys in the column twice.
            const int formCount = row.sandhied->text != row.word->text ? 2 : 1;
            for (int f = 0; f < formCount; ++f) {
                const Phrase* form = f == 0 ? row.word : row.sandhied;
                for (const Keys& found : form->tokens) {
                    surface(found);
                    count(SearchIndexBuilder::SurfaceTerms, found.exact, int(verseId));
                    count(SearchIndexBuilder::LooseSurfaceTerms, found.loose, int(verseId));
                }
            }
            // The stem of a word is known by the whole word's forms.
            if (row.stem->tokens.size() == 1) {
                const quint64 stem = quint64(uint(row.stem->tokens.front().exact));
                for (const int key :
                    { row.word->whole.exact, row.word->whole.loose, row.sandhied->whole.exact, row.sandhied->whole.loose }) {
                    if (!keys[size_t(key)].text.isEmpty())
                        forms.insert(quint64(uint(key)) << 32 | stem);
                }
            }
            for (const int key : row.meaning->keys) {
                append(meaningColumn, key);
                count(SearchIndexBuilder::MeaningTerms, key, int(verseId));
            }
        }
        // Passing QStringView picks the bind that drops each column's leading space.
        database->run(database->index, verseId, QStringView(text), QStringView(wordsColumn), QStringView(stems),
            QStringView(meaningColumn), QStringView(textLoose), QStringView(wordsLoose), QStringView(stemsLoose));
    }

    void finish()
    {
        // Written in key order: the same library gives the same file.
        std::vector<int> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // Keys are distinct texts, so this order is total and does not depend on the order in
        // which they were interned.
        std::sort(order.begin(), order.end(), [this](int a, int b) { return keys[size_t(a)].text < keys[size_t(b)].text; });
        std::vector<QByteArray> utf8(keys.size());
        const auto utf8Of = [&](int key) -> const QByteArray& {
            QByteArray& text = utf8[size_t(key)];
            if (text.isNull())
                text = keys[size_t(key)].text.toUtf8();
            return text;
        };
        for (int group = 0; group < 3; ++group) {
            for (const int key : order) {
                const Key& entry = keys[size_t(key)];
                // A key may be written once in each group, with that group's count; empty keys and
                // groups with no verses are skipped.
                if (entry.verses[group] > 0 && !entry.text.isEmpty())
                    database->run(database->term, qint64(group), utf8Of(key), qint64(entry.verses[group]));
            }
        }
        std::vector<quint32> rank(keys.size());
        // rank maps a key id to its place in text order. For example, if id 5 sorts first and id 2
        // second, the pair (5, 2) becomes 0 << 32 | 1.
        for (size_t i = 0; i < order.size(); ++i)
            rank[size_t(order[i])] = quint32(i);
        std::vector<quint64> sorted;
        sorted.reserve(size_t(forms.size()));
        for (const quint64 pair : std::as_const(forms))
            sorted.push_back(quint64(rank[size_t(pair >> 32)]) << 32 | rank[size_t(pair & 0xFFFFFFFFu)]);
        forms.clear();
        // Sorting the repacked numbers orders forms by form text, then by stem text.
        std::sort(sorted.begin(), sorted.end());
        for (const quint64 pair : sorted)
            database->run(database->form, utf8Of(order[size_t(pair >> 32)]), utf8Of(order[size_t(pair & 0xFFFFFFFFu)]));
        database->exec("INSERT INTO meta VALUES ('schema', '2')");
        // Merges the full-text index once. The merge settings that follow are stored with the
        // index, replacing the 0 and 64 used while building.
        database->exec("INSERT INTO verse_index (verse_index) VALUES ('optimize')");
        database->exec("INSERT INTO verse_index (verse_index, rank) VALUES ('automerge', 4)");
        database->exec("INSERT INTO verse_index (verse_index, rank) VALUES ('crisismerge', 16)");
        database->exec("COMMIT");
        database->close();
        // Reset after close() so the Database destructor does not finalise or close again.
        database.reset();

        const QString path = temporary.fileName();
        {
            QFile written(path);
            // SQLite ran with synchronous off, so the file is synced here, before it replaces the
            // output.
            if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
                fail(output, QStringLiteral("cannot be written (%1)").arg(written.errorString()));
        }
        // QTemporaryFile creates the file readable by its owner only; the finished index is made
        // readable by everyone.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // std::rename replaces an existing output in one step, whereas QFile::rename refuses to
        // overwrite.
        if (std::rename(QFile::encodeName(path).constData(),
                QFile::encodeName(QFileInfo(output).absoluteFilePath()).constData())
            != 0)
            fail(output, QStringLiteral("cannot be written (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        // Kept, so that destroying the temporary object does not try to delete the file.
        temporary.setAutoRemove(false);
    }

    // The verses are indexed on a thread of their own while the caller reads and writes the next ones;
    // the queue between them is bounded, so that a slow index holds the caller back, not memory.
    void hand(Job&& job)
    {
        // The worker starts with the first job. The caller blocks while 2048 jobs wait, and a
        // worker failure is rethrown here.
        std::unique_lock lock(mutex);
        if (!worker.joinable())
            worker = std::thread([this] { work(); });
        taken.wait(lock, [this] { return queue.size() < maxQueued || error; });
        if (error)
            std::rethrow_exception(error);
        queue.push_back(std::move(job));
        // The worker is woken for the first job or at 512 queued jobs; between those counts its 50
        // ms poll picks jobs up.
        if (queue.size() == 1 || queue.size() >= maxQueued / 4)
            given.notify_one();
    }

    void work()
    {
        std::deque<Job> jobs;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                given.wait_for(lock, std::chrono::milliseconds(50), [this] { return !queue.empty() || closing; });
                // Ends only once the queue is empty, so every job handed over before drain() is
                // indexed.
                if (queue.empty() && closing)
                    return;
                // Takes the whole queue at once and indexes it outside the lock, so the caller can
                // keep handing jobs over meanwhile.
                jobs.swap(queue);
                taken.notify_all();
            }
            try {
                for (Job& job : jobs) {
                    // Checked per job so that destruction stops the worker mid-batch.
                    if (abandoned)
                        break;
                    if (job.flat)
                        markFlat(job.book);
                    else
                        addVerse(job.book, job.part, job.section, job.chapter, job.slokano, job.lines, job.words);
                }
                jobs.clear();
            } catch (...) {
                std::lock_guard lock(mutex);
                error = std::current_exception();
                queue.clear();
                taken.notify_all();
                return;
            }
        }
    }

    // Waits until every verse handed over is indexed.
    void drain()
    {
        {
            // Setting closing under the lock makes the worker finish the remaining jobs and then
            // return.
            std::lock_guard lock(mutex);
            closing = true;
            given.notify_one();
        }
        if (worker.joinable())
            worker.join();
        if (error)
            std::rethrow_exception(error);
    }

    ~Private()
    {
        // Pending jobs are dropped and the worker is joined before any member is destroyed.
        // database is destroyed before temporary, so SQLite closes the file before it is removed.
        abandoned = true;
        {
            std::lock_guard lock(mutex);
            closing = true;
            queue.clear();
            given.notify_one();
        }
        if (worker.joinable())
            worker.join();
    }

    void markFlat(const QString& book)
    {
        const auto range = bookRanges.constFind(book);
        // A book with no verses yet has no range, so there is nothing to mark.
        if (range != bookRanges.constEnd())
            database->run(database->flat, range->first, range->second, book);
    }

    static constexpr size_t maxQueued = 2048;
    std::mutex mutex;
    std::condition_variable given;
    std::condition_variable taken;
    std::deque<Job> queue;
    bool closing = false;
    // Atomic because the worker reads it without holding the mutex.
    std::atomic<bool> abandoned = false;
    std::exception_ptr error;
    std::thread worker;

    QString output;
    QTemporaryFile temporary;
    std::unique_ptr<Database> database;
    qint64 verseCount = 0;
    qint64 wordCount = 0;
    std::vector<Key> keys;
    QHash<QString, int> keyIds;
    QHash<QString, Keys> wordKeys;
    Cache<Phrase> wordPhrases, stemPhrases, linePhrases;
    Cache<Meaning> meanings;
    QSet<quint64> forms; // form key << 32 | stem key
    QHash<QString, std::pair<qint64, qint64>> bookRanges; // the first and last verse of each book
    // Shared empty stem and meaning for rows made from line words.
    const Phrase noPhrase {};
    const Meaning noMeaning {};
    // Reused from verse to verse.
    std::vector<Row> rows;
    QString text, textLoose, wordsColumn, wordsLoose, stems, stemsLoose, meaningColumn;
};

SearchIndexWriter::SearchIndexWriter(const QString& outputFile)
    : _d(std::make_unique<Private>(outputFile))
{
}

SearchIndexWriter::~SearchIndexWriter() = default;

void SearchIndexWriter::addVerse(const QString& book, const QString& part, const QString& section,
    const QString& chapter, const QString& slokano, const QStringList& lines, const QList<Word>& words)
{
    // Verses are indexed in the order of these calls, which fixes their ids.
    _d->hand(Private::Job { book, part, section, chapter, slokano, lines, words });
}

void SearchIndexWriter::markFlat(const QString& book)
{
    Private::Job job;
    job.book = book;
    job.flat = true;
    // Queued behind the verses already handed over, so it covers all of them.
    _d->hand(std::move(job));
}

void SearchIndexWriter::finish()
{
    // Drained first, so every verse is written; the rest of finish() then runs on the calling
    // thread.
    _d->drain();
    _d->finish();
}


