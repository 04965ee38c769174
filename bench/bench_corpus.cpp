// The importer at the size of the Digital Corpus of Sanskrit: a generated corpus of CoNLL-U files in
// its shapes (650,000 sentences, 5.9 million words; LemmaId= and Unsandhied= in MISC, multiword
// ranges, compound members, verses of two sentences, a parse in a fifth of the texts) is imported,
// then the reader's book tree of that library is built and verses are opened from their chapters'
// analysis documents.
//
// Prints:
//   corpus_import_s=         the import (reading, writing the library and its search index)
//   corpus_read_floor_s=     reading the same input bytes once (the floor of the import)
//   corpus_import_peak_mb=   the peak resident size during the import
//   library_tree_ms=         books.json through the repository to the tree's rows
//   library_tree_floor_ms=   reading and parsing books.json alone
//   verse_open_ms=           a verse's analysis through the repository (median)
//   verse_open_floor_ms=     reading and parsing its chapter's document alone (median)
//   verse_open_chapter_vs_floor=
//
// Usage: bench_corpus [scale] [work folder]   scale 1.0 is the full size; 0.02 runs in seconds.

#include "bench_support.h"
#include "content/api_client.h"
#include "content/book_repository.h"
#include "corpus/corpus_importer.h"
#include "state/book_provider.h"
#include "state/book_tree_model.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <simdjson.h>

namespace {

// Syllables that make IAST words of the corpus's look.
const char* const onsets[] = { "k", "kh", "g", "c", "j", "ṭ", "t", "d", "dh", "n", "p", "b", "bh", "m", "y", "r",
    "l", "v", "ś", "ṣ", "s", "h", "" };
const char* const vowels[] = { "a", "ā", "i", "ī", "u", "e", "o", "ṛ", "ai" };
const char* const endings[] = { "ḥ", "m", "sya", "ena", "āt", "e", "ānām", "ati", "anti", "āni", "" };

struct Vocabulary {
    QList<QByteArray> lemmas;
    explicit Vocabulary(QRandomGenerator& random, int size)
    {
        for (int i = 0; i < size; ++i) {
            QByteArray word;
            const int syllables = 2 + int(random.bounded(3));
            for (int s = 0; s < syllables; ++s) {
                word += onsets[random.bounded(int(std::size(onsets)))];
                word += vowels[random.bounded(int(std::size(vowels)))];
            }
            lemmas << word;
        }
    }
};

const char* const features[] = { "Case=Nom|Gender=Masc|Number=Sing", "Case=Acc|Gender=Neut|Number=Sing",
    "Case=Ins|Gender=Fem|Number=Plur", "Case=Loc|Gender=Masc|Number=Sing", "Case=Gen|Gender=Masc|Number=Plur",
    "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Act", "VerbForm=Conv", "_" };
const char* const uposOf[] = { "NOUN", "NOUN", "NOUN", "NOUN", "NOUN", "VERB", "VERB", "ADV" };
const char* const relations[] = { "nsubj", "obj", "obl", "obl", "nmod", "root", "advcl", "advmod" };

// Writes the corpus: texts of chapters, each chapter one file. Returns the input's size in bytes.
qint64 generate(const QString& folder, double scale, qint64& sentencesOut, qint64& wordsOut)
{
    QRandomGenerator random(20261217);
    const Vocabulary vocabulary(random, 40000);
    const qint64 sentences = qint64(650000 * scale);
    const int texts = std::max(1, int(250 * std::sqrt(scale)));
    const qint64 perText = std::max<qint64>(1, sentences / texts);
    qint64 bytes = 0;
    qint64 written = 0;
    qint64 words = 0;
    for (int t = 0; t < texts && written < sentences; ++t) {
        const bool parsed = t % 5 == 0;
        int chapter = 0;
        qint64 inText = 0;
        while (inText < perText && written < sentences) {
            ++chapter;
            const int chapterSentences = 60 + int(random.bounded(200));
            QByteArray out;
            out += "## text: Text " + QByteArray::number(t + 1) + "\n";
            out += "## chapter: T" + QByteArray::number(t + 1) + ", " + QByteArray::number(1 + chapter / 20) + ", "
                + QByteArray::number(chapter) + "\n";
            for (int s = 0; s < chapterSentences && inText < perText && written < sentences; ++s, ++inText, ++written) {
                const int verse = s / 2 + 1;
                const int n = 4 + int(random.bounded(10)); // about 9.1 words a sentence with the ranges below
                QByteArray words_;
                QByteArray lines;
                int id = 1;
                for (int w = 0; w < n; ++w) {
                    const QByteArray& lemma = vocabulary.lemmas[random.bounded(vocabulary.lemmas.size())];
                    const int kind = int(random.bounded(int(std::size(features))));
                    const QByteArray form = lemma + endings[random.bounded(int(std::size(endings)))];
                    const bool compound = random.bounded(7) == 0 && w + 1 < n;
                    const bool range = !compound && random.bounded(10) == 0 && w + 1 < n;
                    if (range)
                        lines += QByteArray::number(id) + "-" + QByteArray::number(id + 1) + "\t" + form + "ca\t_\t_\t_\t_\t_\t_\t_\t_\n";
                    // The first word is the root; the others depend on it.
                    const QByteArray head = parsed ? QByteArray(w == 0 ? "0" : "1") : QByteArray("_");
                    const QByteArray rel = parsed ? QByteArray(w == 0 ? "root" : relations[kind]) : QByteArray("_");
                    lines += QByteArray::number(id) + "\t" + form + "\t" + lemma + "\t" + (compound ? "NOUN" : uposOf[kind])
                        + "\t_\t" + (compound ? "Case=Cpd" : features[kind]) + "\t" + head + "\t" + rel + "\t_\tLemmaId="
                        + QByteArray::number(random.bounded(200000)) + "|Unsandhied=" + form + "\n";
                    words_ += form + " ";
                    ++id;
                    ++words;
                    if (range) {
                        lines += QByteArray::number(id) + "\tca\tca\tCCONJ\t_\t_\t" + (parsed ? QByteArray("1") : "_")
                            + "\t" + (parsed ? "cc" : "_") + "\t_\tLemmaId=7|Unsandhied=ca\n";
                        ++id;
                        ++words;
                    }
                }
                out += "# text_line: " + words_.trimmed() + "\n# text_line_counter: " + QByteArray::number(verse)
                    + "\n# text_line_subcounter: " + QByteArray::number(s % 2 + 1) + "\n# sent_counter: "
                    + QByteArray::number(verse) + "_" + QByteArray::number(s % 2) + "\n" + lines + "\n";
            }
            const QString file = QStringLiteral("%1/text%2/chapter%3.conllu").arg(folder).arg(t + 1, 3, 10, QLatin1Char('0')).arg(chapter, 4, 10, QLatin1Char('0'));
            bench::writeFile(file, out);
            bytes += out.size();
        }
    }
    sentencesOut = written;
    wordsOut = words;
    return bytes;
}

double readFloorSeconds(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    qint64 total = 0;
    for (const QString& file : CorpusImporter::inputFiles({ folder })) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                total += f.readLine().size();
    }
    Q_UNUSED(total);
    return double(timer.nsecsElapsed()) / 1e9;
}

double parseMs(simdjson::dom::parser& parser, const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    QByteArray bytes = f.readAll();
    const size_t size = size_t(bytes.size());
    bytes.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    simdjson::dom::element root;
    if (parser.parse(bytes.constData(), size, false).get(root))
        qFatal("bad JSON in %s", qPrintable(file));
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    QTemporaryDir temporary(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench_corpus-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/bench_corpus-XXXXXX"));
    const QString input = temporary.path() + QStringLiteral("/input");
    const QString site = temporary.path() + QStringLiteral("/site");

    qint64 sentences = 0;
    qint64 words = 0;
    QElapsedTimer timer;
    timer.start();
    const qint64 bytes = generate(input, scale, sentences, words);
    std::printf("generated %lld sentences, %lld words, %.0f MB of CoNLL-U in %.1f s (scale %.3f)\n",
        static_cast<long long>(sentences), static_cast<long long>(words), double(bytes) / 1e6,
        double(timer.elapsed()) / 1000.0, scale);
    std::fflush(stdout);

    const double floor = readFloorSeconds(input);
    bench::resetPeak();
    const qint64 before = bench::statusKb("VmRSS:");
    timer.restart();
    CorpusImporter::Options options;
    options.inputs << input;
    options.output = site;
    const ImportReport report = CorpusImporter::run(options);
    const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peak = bench::statusKb("VmHWM:");
    std::printf("%s\n", qPrintable(report.summary()));
    std::printf("corpus_import_s=%.1f corpus_read_floor_s=%.1f corpus_import_peak_mb=%.0f (resident before: %.0f MB)\n",
        importSeconds, floor, double(peak) / 1024.0, double(before) / 1024.0);
    std::fflush(stdout);

    // The book tree: books.json through the repository and the holder to the tree model's rows.
    ContentSettings settings;
    settings.siteOrigin = site;
    ApiClient client([](const QString&) {}, settings);
    BookRepository repository(&client);
    simdjson::dom::parser parser;
    const QString booksFile = CorpusImporter::booksFolderOf(site) + QStringLiteral("/books.json");
    std::vector<double> tree;
    std::vector<double> treeFloor;
    for (int round = 0; round < 5; ++round) {
        treeFloor.push_back(parseMs(parser, booksFile));
        BookProvider provider(&repository);
        BookTreeModel model(&provider);
        timer.restart();
        provider.loadBooks();
        bench::spinUntil([&] { return !provider.isLoading() && model.rowCount() > 0; }, 60000);
        tree.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("library_tree_ms=%.1f library_tree_floor_ms=%.1f\n", bench::median(tree), bench::median(treeFloor));

    // Verses: one verse of chapters across the library, from each chapter's own document.
    std::vector<double> open;
    std::vector<double> openFloor;
    for (int t = 1; t <= 10; ++t) {
        const QString text = QStringLiteral("Text %1").arg(t);
        for (const QString& chapter : { QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("8") }) {
            const QString group = QStringLiteral("1");
            const QString document = CorpusImporter::booksFolderOf(site) + QLatin1Char('/') + text + QLatin1Char('/')
                + group + QLatin1Char('/') + chapter + QStringLiteral("/analysis.json");
            if (!QFileInfo::exists(document))
                continue;
            for (int round = 0; round < 2; ++round) {
                openFloor.push_back(parseMs(parser, document));
                timer.restart();
                const AnalysisList analysis = QCoro::waitFor(
                    repository.fetchShlokaAnalysis(text, QString(), group, chapter, QStringLiteral("3")));
                open.push_back(double(timer.nsecsElapsed()) / 1e6);
                if (analysis.isEmpty()) { // a chapter cut short at a small scale
                    open.pop_back();
                    openFloor.pop_back();
                }
            }
        }
    }
    const double openMs = bench::median(open);
    const double openFloorMs = bench::median(openFloor);
    std::printf("verse_open_ms=%.1f verse_open_floor_ms=%.1f verse_open_chapter_vs_floor=%.2f (%zu samples)\n", openMs,
        openFloorMs, openFloorMs > 0 ? openMs / openFloorMs : 0.0, open.size());
    return 0;
}
