// A large lexicon: importing it, and finding words from any form in ten of them at once.
//
// A Babylon source of 280,000 entries is generated with the shapes real lexicons have: IAST
// headwords, one to three alternates each, meanings in HTML (<b>, <i>, <br>, entities) of a few
// hundred characters, and one in every 200 of 16 KB. Timed:
// - the import (DictionaryImporter::run, what "Add dictionary..." and --import-dictionary run), with
//   its peak memory (VmHWM, reset before); floor: reading the same file line by line;
// - with ten such dictionaries on, a lookup of a word that goes through every step (key, forms,
//   fold, each Latin reading, skeleton) and ends in "Did you mean" (LexiconLookup::lookup), median
//   over different words; floor: a word found at the first step.
//
// Usage: bench_lexicon [entries]   (default 280000)
// Prints dictionary_import_s=, dictionary_import_peak_mb= and tolerant_lookup_ms= with their floors.

#include "lexicon/dictionary_importer.h"
#include "lexicon/lexicon_lookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"

namespace {
using namespace bench;

const char* const consonants[] = { "k", "kh", "g", "gh", "c", "j", "ṭ", "ḍ", "ṇ", "t", "th", "d", "dh", "n", "p", "ph",
    "b", "bh", "m", "y", "r", "l", "v", "ś", "ṣ", "s", "h" };
const char* const vowels[] = { "a", "ā", "i", "ī", "u", "ū", "ṛ", "e", "ai", "o", "au" };

// A distinct IAST word for every number: syllables as its digits.
QString word(quint32 n)
{
    QString text;
    const quint32 base = std::size(consonants) * std::size(vowels);
    do {
        const quint32 digit = n % base;
        text += QString::fromUtf8(consonants[digit / std::size(vowels)]);
        text += QString::fromUtf8(vowels[digit % std::size(vowels)]);
        n /= base;
    } while (n > 0);
    return text;
}

void generate(const QString& path, int entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("\n#stripmethod=keep\n#sametypesequence=h\n#bookname=Generated Lexicon\n#description=generated\n\n");
    QRandomGenerator random(7);
    const QString filler = QStringLiteral("of the sacrificial fire, a name of the sun &amp; moon; cf. the older ");
    QByteArray block;
    for (int i = 0; i < entries; ++i) {
        const QString head = word(quint32(i) + 1000);
        QString line = head;
        const int alternates = 1 + int(random.bounded(3));
        for (int a = 0; a < alternates; ++a)
            line += u'|' + head + QString::fromUtf8(a == 0 ? "ḥ" : a == 1 ? "m" : "ena");
        QString meaning = QStringLiteral("<b>%1</b> <i>m.</i> ").arg(head);
        const int length = i % 200 == 0 ? 16000 : 150 + int(random.bounded(400));
        while (meaning.size() < length)
            meaning += filler.left(20 + int(random.bounded(filler.size() - 20))) + QStringLiteral("<br>");
        block += (line + u'\n' + meaning + QStringLiteral("\n\n")).toUtf8();
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

double readFloorSeconds(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!file.readLine().isEmpty())
        ++lines;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1000, atoi(argv[1])) : 280000;
    QTemporaryDir dir;
    const QString source = dir.filePath("lexicon.babylon");
    generate(source, entries);
    std::printf("source: %d entries, %.1f MB\n", entries, QFileInfo(source).size() / 1e6);
    std::fflush(stdout);

    // The floor first: the file is then in the page cache for both.
    const double floor = readFloorSeconds(source);
    resetPeak();
    const qint64 baseKb = statusKb("VmRSS:");
    DictionaryImporter::Options options;
    options.files = QStringList { source };
    options.output = dir.filePath("lexicon.sqlite");
    QElapsedTimer timer;
    timer.start();
    const DictionaryImporter::Report report = DictionaryImporter::run(options);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 peakKb = statusKb("VmHWM:");
    std::printf("%s\n", qPrintable(report.summary()));
    std::printf("output: %.1f MB\n", QFileInfo(options.output).size() / 1e6);
    std::printf("dictionary_import_s=%.2f (floor: reading the source line by line %.2f s)\n", seconds, floor);
    std::printf(
        "dictionary_import_peak_mb=%.0f (process before the import: %.0f MB)\n", peakKb / 1024.0, baseKb / 1024.0);

    // Ten dictionaries on.
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.sqlite").arg(i));
        QFile::copy(options.output, copy);
        files << copy;
    }
    LexiconLookup lookup(files);
    lookup.lookup(QStringLiteral("warm"));
    QRandomGenerator random(11);
    std::vector<double> everyStep;
    std::vector<double> firstStep;
    int suggested = 0;
    for (int round = 0; round < 200; ++round) {
        const quint32 n = 1000 + random.bounded(quint32(entries));
        // A word one letter longer than a headword: no step finds it; "Did you mean" answers.
        const QString missing = word(n) + QStringLiteral("ka");
        timer.restart();
        const LexiconLookup::Answer miss = lookup.lookup(missing);
        everyStep.push_back(timer.nsecsElapsed() / 1e6);
        if (miss.entries.isEmpty() && !miss.suggestions.isEmpty())
            ++suggested;
        timer.restart();
        const LexiconLookup::Answer hit = lookup.lookup(word(n));
        firstStep.push_back(timer.nsecsElapsed() / 1e6);
        if (hit.step != 1)
            std::printf("unexpected: %s found at step %d\n", qPrintable(word(n)), hit.step);
    }
    std::printf("lookups through every step that ended in suggestions: %d of 200\n", suggested);
    std::printf("tolerant_lookup_ms=%.3f (floor: a word found at the first step %.3f ms; ten dictionaries)\n",
        median(everyStep), median(firstStep));
    return 0;
}
