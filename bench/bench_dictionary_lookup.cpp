// One lookup in a 200,000-entry offline dictionary, after it has been opened.
//
// The dictionary is generated as tab-separated text and built by DictionaryImporter (the
// importer users run), with 100,000 inflected forms. Timed: SqliteDictionary::lookup of a present
// headword, of an inflected form (answered through the forms table) and of an absent word, each the
// median of many lookups of different words in shuffled order. The floor beside it: the same
// headwords through a bare prepared statement on the same file (bind, step, reset), without
// normalising the key or making entries.
//
// Usage: bench_dictionary_lookup [entries]   (default 200000)
// Last line: dictionary_lookup_ms=<median headword lookup>

#include "content/sqlite_dictionary.h"
#include "lexicon/content_lexicon.h"
#include "lexicon/dictionary_importer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

#include "bench_support.h"

namespace {
using namespace bench;

// A distinct Devanagari headword for every number: consonant-vowel syllables as its digits.
QString headword(int n)
{
    static const QString consonants = QStringLiteral("कखगघचछजझटठडढणतथदधनपफबभमयरलवशषसहळ");
    static const QString signs[] = { "", "ा", "ि", "ी", "ु", "ू", "े", "ो", "ृ" };
    const int base = int(consonants.size()) * 9;
    QString word;
    int rest = n;
    do {
        const int syllable = rest % base;
        word += consonants.at(syllable / 9) + signs[syllable % 9];
        rest /= base;
    } while (rest > 0);
    return word + QStringLiteral("म्");
}

// The median time, in milliseconds, of run(word) over the words.
double medianMs(const QStringList& words, const std::function<void(const QString&)>& run)
{
    std::vector<double> times;
    times.reserve(size_t(words.size()));
    QElapsedTimer timer;
    for (const QString& word : words) {
        timer.start();
        run(word);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ContentLexicon::install();
    const int count = argc > 1 ? std::max(1000, QByteArray(argv[1]).toInt()) : 200000;
    const int rounds = 2001;

    QTemporaryDir dir;
    const QString tsv = dir.filePath("entries.tsv");
    const QString forms = dir.filePath("forms.tsv");
    const QString file = dir.filePath("bench.sqlite");
    {
        QFile entries(tsv);
        QFile formFile(forms);
        if (!entries.open(QIODevice::WriteOnly) || !formFile.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < count; ++i) {
            const QByteArray word = headword(i).toUtf8();
            entries.write(word + "\tmeaning number " + QByteArray::number(i)
                + "; a second sense of some length | Lit. a gloss; -- (2) another use of the word\n");
            if (i % 2 == 0)
                formFile.write(word + "ेन\t" + word + "\n");
        }
    }

    QElapsedTimer importTimer;
    importTimer.start();
    try {
        DictionaryImporter::Options options;
        options.files = QStringList { tsv, forms };
        options.output = file;
        options.name = QStringLiteral("Bench");
        options.strict = true;
        DictionaryImporter::run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the importer failed: %s\n", error.what());
        return 1;
    }
    const double importS = double(importTimer.elapsed()) / 1000;

    QStringList present;
    QStringList inflected;
    QStringList absent;
    QRandomGenerator random(12345);
    for (int i = 0; i < rounds; ++i) {
        const int n = int(random.bounded(count / 2)) * 2; // even numbers have a form
        present << headword(n);
        inflected << headword(n) + "ेन";
        absent << headword(n) + "ः";
    }

    SqliteDictionary dictionary(file);
    QElapsedTimer openTimer;
    openTimer.start();
    const qsizetype firstAnswer = dictionary.lookup(present.first()).size();
    const double openMs = double(openTimer.nsecsElapsed()) / 1e6;

    qsizetype answered = 0;
    const double presentMs = medianMs(present, [&](const QString& w) { answered += dictionary.lookup(w).size(); });
    const double formMs = medianMs(inflected, [&](const QString& w) { answered += dictionary.lookup(w).size(); });
    const double absentMs = medianMs(absent, [&](const QString& w) { answered += dictionary.lookup(w).size(); });
    if (firstAnswer != 1 || answered != 2 * rounds) {
        std::fprintf(stderr, "unexpected answers: %lld\n", static_cast<long long>(answered));
        return 1;
    }

    // The floor: a bare prepared statement on the same file.
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, "SELECT word, dict, meaning FROM entries WHERE key = ?1", -1, &statement, nullptr);
    qsizetype rows = 0;
    const double floorMs = medianMs(present, [&](const QString& w) {
        const QByteArray key = w.toUtf8();
        sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(statement);
    });
    sqlite3_finalize(statement);
    sqlite3_close(db);

    std::printf("entries=%d forms=%d file_mb=%.1f import_s=%.2f rounds=%d\n", count, (count + 1) / 2,
        double(QFileInfo(file).size()) / (1024 * 1024), importS, rounds);
    std::printf("first lookup incl. open: %.3f ms\n", openMs);
    std::printf("headword lookup median: %.4f ms (floor, bare prepared statement: %.4f ms, %lld rows)\n", presentMs,
        floorMs, static_cast<long long>(rows));
    std::printf("inflected form lookup median: %.4f ms\n", formMs);
    std::printf("absent word lookup median: %.4f ms\n", absentMs);
    std::printf("dictionary_lookup_ms=%.4f\n", presentMs);
    return 0;
}
