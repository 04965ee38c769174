// Search across a large library: building its index and answering queries.
//
// A library of 100,000 verses with analyses (or as many as asked) is generated as the site lays it
// out (20 books, one part each, 5 sections of 10 chapters; 8 analysed words a verse, every analysis
// object with all its attribute keys), then indexed by SearchIndexBuilder (the code the
// build_search_index command runs), timed from start to the renamed file. Timed next:
// LibraryIndex::search after the index is open, each kind of query the median of many different
// queries in shuffled order: a Devanagari word, its IAST, Harvard-Kyoto and plain English
// spellings, the word in Bengali script, two words in quotes (a phrase), a two-letter Latin prefix
// (the most common case while typing), a common English meaning word and the forms of a stem.
// The floor beside each kind: the very statements that search ran for each query (with their
// values, as SQLite writes them out), run bare on a connection of their own, prepared beforehand.
//
// Usage: bench_search [verses]   (default 100000; BENCH_KEEP=1 keeps the generated library)
// Last line: search_query_ms=<slowest kind's median> index_build_s=<build time>

#include "search/library_index.h"
#include "search/search_index_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

constexpr int stemCount = 20000;
constexpr int wordsPerVerse = 8;

const QString consonants = QStringLiteral("कखगघचछजझटठडढणतथदधनपफबभमयरलवशषसह");
const QStringList signs { "", "ा", "ि", "ी", "ु", "ू", "े", "ो", "ृ" };
const QStringList latinConsonants { "k", "kh", "g", "gh", "c", "ch", "j", "jh", "ṭ", "ṭh", "ḍ", "ḍh", "ṇ", "t", "th",
    "d", "dh", "n", "p", "ph", "b", "bh", "m", "y", "r", "l", "v", "ś", "ṣ", "s", "h" };
const QStringList latinVowels { "a", "ā", "i", "ī", "u", "ū", "e", "o", "ṛ" };
const QStringList endings { "ः", "म्", "ेन", "स्य", "े", "ाः", "ान्", "ेषु" };
const QStringList latinEndings { "aḥ", "am", "ena", "asya", "e", "āḥ", "ān", "eṣu" };
const QStringList english { "king", "river", "field", "battle", "teacher", "sky", "mind", "truth", "forest", "chariot",
    "sun", "moon", "word", "friend", "duty", "fire", "water", "house", "path", "heart" };

// A distinct stem for every number, in Devanagari and in IAST: consonant-vowel syllables.
QString stem(int n, bool latin = false)
{
    const int base = int(consonants.size()) * 9;
    QString word;
    int rest = n;
    do {
        const int syllable = rest % base;
        word += latin ? latinConsonants[syllable / 9] + latinVowels[syllable % 9]
                      : consonants.at(syllable / 9) + signs[syllable % 9];
        rest /= base;
    } while (rest > 0);
    return word + (latin ? QStringLiteral("k") : QStringLiteral("क"));
}
QString form(int stemNo, int ending, bool latin = false)
{
    const QString base = stem(stemNo, latin);
    return latin ? base + latinEndings[ending] : base + endings[ending];
}

// Harvard-Kyoto spelling of the IAST written here.
QString harvardKyoto(QString iast)
{
    const std::pair<const char*, const char*> table[] = { { "ā", "A" }, { "ī", "I" }, { "ū", "U" }, { "ṛ", "R" },
        { "ṭ", "T" }, { "ḍ", "D" }, { "ṇ", "N" }, { "ś", "z" }, { "ṣ", "S" }, { "ḥ", "H" } };
    for (const auto& [from, to] : table)
        iast.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return iast;
}

// The plain English spelling of the IAST written here: marks dropped, ś and ṣ as "sh", long vowels doubled.
QString plainEnglish(QString iast)
{
    const std::pair<const char*, const char*> table[] = { { "ā", "aa" }, { "ī", "ee" }, { "ū", "oo" }, { "ṛ", "ri" },
        { "ṭ", "t" }, { "ḍ", "d" }, { "ṇ", "n" }, { "ś", "sh" }, { "ṣ", "sh" }, { "ḥ", "h" } };
    for (const auto& [from, to] : table)
        iast.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return iast;
}

// Devanagari written in Bengali script (the letters 128 code points on).
QString inBengali(const QString& devanagari)
{
    QString out = devanagari;
    for (QChar& c : out) {
        if (c.unicode() >= 0x0900 && c.unicode() <= 0x097F)
            c = QChar(c.unicode() + 0x80);
    }
    return out;
}

// Zipf-like: a few stems are common, most are rare.
int pickStem(QRandomGenerator& random)
{
    const double r = random.generateDouble();
    return int(stemCount * r * r * r);
}

QByteArray quoted(const QString& text) { return '"' + text.toUtf8() + '"'; }

struct Generated {
    qint64 jsonBytes = 0;
    int verses = 0;
    QStringList phrases; // two neighbouring words of some verses' first lines
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Generated generateLibrary(const QString& root, int verses)
{
    Generated result;
    QRandomGenerator random(20261217);
    const int books = 20, sections = 5, chapters = 10;
    const int perChapter = std::max(1, verses / (books * sections * chapters));
    QByteArray booksJson = "[";
    for (int b = 0; b < books; ++b) {
        const QString book = QStringLiteral("Book %1").arg(b + 1);
        booksJson += (b ? "," : "") + QByteArray("{\"book\":") + quoted(book)
            + ",\"part1\":[{\"part\":\"Part 1\",\"part2\":[";
        for (int s = 0; s < sections; ++s) {
            const QString section = QStringLiteral("Section %1").arg(s + 1);
            booksJson += (s ? "," : "") + QByteArray("{\"part\":") + quoted(section) + ",\"chapters\":[";
            QByteArray slokas = "[\n";
            QByteArray analysis = "[\n";
            int folderVerses = 0;
            for (int c = 0; c < chapters; ++c) {
                const QByteArray chapter = QByteArray::number(s * chapters + c + 1);
                booksJson += (c ? "," : "") + QByteArray("\"") + chapter + '"';
                for (int v = 0; v < perChapter; ++v) {
                    const QByteArray verseNo = QByteArray::number(v + 1);
                    QStringList lines[2];
                    for (int w = 0; w < wordsPerVerse; ++w) {
                        const int stemNo = pickStem(random);
                        const int ending = int(random.bounded(endings.size()));
                        const QString word = form(stemNo, ending);
                        lines[w / (wordsPerVerse / 2)] << word;
                        const QByteArray anvaya = QByteArray::number(1) + '.' + QByteArray::number(w + 1);
                        analysis += (folderVerses || w ? ",\n" : "") + QByteArray("{\"chaptno\":\"") + chapter
                            + "\",\"slokano\":\"" + verseNo + "\",\"word\":" + quoted(word)
                            + ",\"bgcolor\":\"#FFE0B2\",\"anvaya_no\":\"" + anvaya + "\",\"poem\":\""
                            + QByteArray::number(w + 1) + "\",\"sandhied_word\":" + quoted(word)
                            + ",\"morph_analysis\":" + quoted(stem(stemNo) + QStringLiteral("{पुं}{1;एक}"))
                            + ",\"morph_in_context\":" + quoted(stem(stemNo) + QStringLiteral("{पुं;1;एक}"))
                            + ",\"kaaraka_sambandha\":\"कर्ता," + anvaya
                            + "\",\"possible_relations\":\"-\",\"samAsa\":\"-\",\"prayoga\":\"-\",\"sarvanAma\":\"-\","
                              "\"name_classification\":\"-\",\"hindi_meaning\":"
                            + quoted(stem(stemNo) + QStringLiteral(" का")) + ",\"english_meaning\":"
                            + quoted(english[stemNo % english.size()] + u' '
                                + english[(stemNo / english.size()) % english.size()])
                            + "}";
                    }
                    if (result.verses % 97 == 0 && result.phrases.size() < 300)
                        result.phrases << lines[0][1] + u' ' + lines[0][2];
                    slokas += (folderVerses ? ",\n" : "") + QByteArray("{\"_id\":\"") + chapter + '-' + verseNo
                        + "\",\"chaptno\":\"" + chapter + "\",\"slokano\":\"" + verseNo + "\",\"spart\":"
                        + quoted(lines[0].join(u' ') + QStringLiteral(" ।#") + lines[1].join(u' ')
                            + QStringLiteral(" ॥ ") + QString::fromLatin1(verseNo) + QStringLiteral(" ॥"))
                        + "}";
                    ++result.verses;
                    ++folderVerses;
                }
            }
            booksJson += "]}";
            slokas += "\n]\n";
            analysis += "\n]\n";
            const QString folder = root + QStringLiteral("/%1/Part 1/%2/").arg(book, section);
            writeFile(folder + QStringLiteral("slokas.json"), slokas);
            writeFile(folder + QStringLiteral("analysis.json"), analysis);
            result.jsonBytes += slokas.size() + analysis.size();
        }
        booksJson += "]}]}";
    }
    booksJson += "]\n";
    writeFile(root + QStringLiteral("/books.json"), booksJson);
    result.jsonBytes += booksJson.size();
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int verses = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    // BENCH_KEEP=1 keeps the generated library and its index for a closer look.
    dir.setAutoRemove(!qEnvironmentVariableIsSet("BENCH_KEEP"));
    const QString library = dir.filePath(QStringLiteral("books/data/books"));

    QElapsedTimer timer;
    timer.start();
    const Generated generated = generateLibrary(library, verses);
    std::printf("library: %s\n", qPrintable(library));
    std::printf("generated %d verses, %d analysed words, %.1f MB of JSON in %.1f s\n", generated.verses,
        generated.verses * wordsPerVerse, generated.jsonBytes / 1e6, timer.nsecsElapsed() / 1e9);

    const QString indexFile = library + QStringLiteral("/search.sqlite");
    timer.restart();
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    QStringList warnings;
    SearchIndexBuilder::build(library, indexFile, {}, &warnings);
    const double buildSeconds = timer.nsecsElapsed() / 1e9;
    // The build's own processor time, beside the wall time that other work on the machine stretches.
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    const double cpuSeconds
        = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    double load[1] = { 0 };
    getloadavg(load, 1);
    const qint64 indexBytes = QFileInfo(indexFile).size();
    std::printf("index: %.1f MB (%.0f%% of the JSON), built in %.1f s (%.1f s of processor time; load "
                "average %.1f); %lld warnings\n",
        indexBytes / 1e6, 100.0 * indexBytes / generated.jsonBytes, buildSeconds, cpuSeconds, load[0],
        static_cast<long long>(warnings.size()));

    timer.restart();
    LibraryIndex index(indexFile);
    const double openMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    qint64 hits = index.search(form(3, 0), false).size();
    std::printf("open: %.2f ms, first query: %.2f ms\n", openMs, timer.nsecsElapsed() / 1e6);

    QStringList devanagari, iast, hk, plain, bengali, phrases, prefixes, meanings, stems;
    QRandomGenerator random(99);
    for (int i = 0; i < 300; ++i) {
        const int stemNo = pickStem(random);
        const int ending = int(random.bounded(endings.size()));
        devanagari << form(stemNo, ending);
        iast << form(stemNo, ending, true);
        hk << harvardKyoto(form(stemNo, ending, true));
        plain << plainEnglish(form(stemNo, ending, true));
        bengali << inBengali(form(stemNo, ending));
        stems << stem(stemNo);
        meanings << english[i % 3]; // the commonest meaning words
    }
    for (const QString& phrase : std::as_const(generated.phrases))
        phrases << u'"' + phrase + u'"';
    for (const QString& c : { "ka", "ra", "ta", "ma", "sa", "pa", "na", "va", "ga", "da" })
        prefixes << c;

    // The same statements bare, on a connection of their own.
    sqlite3* db = nullptr;
    sqlite3_open_v2(indexFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    index.setTracing(true);
    const auto timeKind = [&](QStringList queries, bool byStem, double& floor) {
        std::shuffle(queries.begin(), queries.end(), std::mt19937(7));
        std::vector<double> times, floors;
        for (const QString& query : std::as_const(queries)) {
            QElapsedTimer t;
            t.start();
            hits += index.search(query, byStem).size();
            times.push_back(t.nsecsElapsed() / 1e6);
            std::vector<sqlite3_stmt*> statements;
            for (const QByteArray& sql : index.trace()) {
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
                statements.push_back(statement);
            }
            t.restart();
            for (sqlite3_stmt* statement : statements) {
                while (sqlite3_step(statement) == SQLITE_ROW)
                    ++hits;
            }
            floors.push_back(t.nsecsElapsed() / 1e6);
            for (sqlite3_stmt* statement : statements)
                sqlite3_finalize(statement);
        }
        floor = median(floors);
        return median(times);
    };
    const std::tuple<const char*, QStringList, bool> kinds[] = {
        { "devanagari word", devanagari, false },
        { "iast word", iast, false },
        { "harvard-kyoto word", hk, false },
        { "plain english spelling", plain, false },
        { "bengali script word", bengali, false },
        { "phrase of two words", phrases, false },
        { "two-letter prefix", prefixes + prefixes + prefixes, false },
        { "common english word", meanings, false },
        { "forms of a stem", stems, true },
        { "forms of a word's stem", devanagari, true },
    };
    double slowest = 0;
    for (const auto& [name, queries, byStem] : kinds) {
        double floor = 0;
        const double ms = timeKind(queries, byStem, floor);
        slowest = std::max(slowest, ms);
        std::printf("%-24s median %.3f ms   floor (same statements bare) %.3f ms\n", name, ms, floor);
    }
    sqlite3_close(db);
    std::printf("hits seen: %lld\n", static_cast<long long>(hits));
    std::printf("search_query_ms=%.2f index_build_s=%.1f\n", slowest, buildSeconds);
    return 0;
}
