// Prints how long the dictionary text routines take: a realistic 20 KB meaning through the
// meaning formatter, and the growth of decoder and formatter time with input size on inputs
// that trouble naive scanners. Not a test; figures only.
#include "content/entity_decoder.h"
#include "content/meaning_formatter.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

double medianMs(int runs, const std::function<void()>& work)
{
    QList<qint64> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times.at(times.size() / 2)) / 1e6;
}

QString realisticMeaning(qsizetype targetSize)
{
    const QString paragraphs[] = {
        QString::fromUtf8("(1) to go, move, set out; to go towards, approach | Lit. going along; walking -- "),
        QString::fromUtf8("(2) to go to any state or condition, become; cf. &lt;gam&gt; &amp; gamana; "
                          "to undergo, suffer &#8212; used of time: to pass, elapse -- "),
        QString::fromUtf8("(3) <i>caus.</i> gamayati, to cause to go, lead, conduct; to send &#x101;way; "
                          "to spend (time) | to understand, comprehend &mdash; Lit. causing to go; -- "),
        QString::fromUtf8("गमन n. the act of going, moving &nbsp; motion; manner of going; "
                          "going to a woman; setting out, departure --- (4) a way, road, path.  \n"),
    };
    QString meaning;
    for (int i = 0; meaning.size() < targetSize; ++i)
        meaning += paragraphs[i % 4];
    meaning.truncate(targetSize);
    return meaning;
}

} // namespace

int main()
{
#if defined(__GLIBC__)
    // Keep large buffers on the heap and reuse them, so the figures measure the scanners and
    // not the kernel faulting in fresh pages for every multi-megabyte string (which, on a
    // virtual machine, costs more than the scan and jumps where glibc switches to mmap).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    const EntityDecoder decoder;

    const QString meaning = realisticMeaning(20 * 1024);
    qsizetype sink = 0;
    const double formatMs = medianMs(501, [&] { sink += MeaningFormatter::parseMeaning(meaning).size(); });
    std::printf("realistic meaning, %lld characters: parseMeaning median %.3f ms over 501 runs\n",
        static_cast<long long>(meaning.size()), formatMs);

    struct Pattern {
        const char* label;
        QString unit;
    };
    const Pattern patterns[] = {
        { "\"&\"", QStringLiteral("&") },
        { "\"&#\"", QStringLiteral("&#") },
        { "\"&#1\"", QStringLiteral("&#1") },
        { "\";\"", QStringLiteral(";") },
        { "\"-- \"", QStringLiteral("-- ") },
        { "\"&amp\"", QStringLiteral("&amp") },
        { "\" Lit. x\"", QStringLiteral(" Lit. x") },
    };
    const qsizetype megabyte = 1 << 20;
    std::printf("\ninput of repeated units, sizes in characters; median of 5 runs\n");
    std::printf("%-12s %-9s %10s %10s %10s %10s %7s %7s %7s\n", "unit", "routine", "1 M (ms)", "2 M (ms)",
        "4 M (ms)", "8 M (ms)", "2M/1M", "4M/2M", "8M/4M");
    for (const Pattern& pattern : patterns) {
        double decodeMs[4];
        double formatMsBySize[4];
        for (int k = 0; k < 4; ++k) {
            const qsizetype size = megabyte << k;
            QString input = pattern.unit.repeated(size / pattern.unit.size() + 1);
            input.truncate(size);
            decodeMs[k] = medianMs(5, [&] { sink += decoder.convert(input).size(); });
            formatMsBySize[k] = medianMs(5, [&] { sink += MeaningFormatter::parseMeaning(input).size(); });
        }
        const auto row = [&](const char* routine, const double* ms) {
            std::printf("%-12s %-9s %10.2f %10.2f %10.2f %10.2f %7.2f %7.2f %7.2f\n", pattern.label, routine, ms[0],
                ms[1], ms[2], ms[3], ms[1] / ms[0], ms[2] / ms[1], ms[3] / ms[2]);
        };
        row("decode", decodeMs);
        row("format", formatMsBySize);
    }
    std::printf("\n(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
