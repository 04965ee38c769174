// Parse-and-filter speed and memory of the local document readers against QJsonDocument, on
// synthetic analysis.json (~75 MB) and slokas.json documents built in memory.
//
// Prints the figures of every round and ends with one summary line:
//   speedup_vs_qjsondocument=<x> analysis_mb_per_s=<n> peak_extra_mb=<n>
// (speedup and throughput for the analysis file; MB are 2^20 bytes).

#include "content/json_value.h"
#include "content/local_documents.h"
#include "synthetic_documents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <simdjson.h>
#include <vector>

#include "bench_support.h"

namespace {
using namespace bench;

constexpr int rounds = 7;
constexpr double mb = 1024.0 * 1024.0;
using namespace SyntheticDocuments;

// Peak extra resident memory (MB) while `run` executes the first time.
double peakExtraMb(const std::function<void()>& run)
{
    const bool reset = resetPeak();
    const qint64 before = reset ? statusKb("VmRSS:") : statusKb("VmHWM:");
    run();
    return double(statusKb("VmHWM:") - before) / 1024.0;
}

double medianMs(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same text form the readers compare: string itself, integer digits, "null" when absent.
QString qtTextForm(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("null");
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d);
    }
    return QString::fromUtf8(QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact));
}

QList<QJsonObject> qtReadAnalysis(const QByteArray& body, const QString& chapter, const QString& slokano)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        qFatal("QJsonDocument failed: %s", qPrintable(error.errorString()));
    QList<QJsonObject> kept;
    for (const QJsonValue& element : doc.array()) {
        const QJsonObject object = element.toObject();
        if (qtTextForm(object.value(QLatin1String("chaptno"))) == chapter
            && qtTextForm(object.value(QLatin1String("slokano"))) == slokano)
            kept.append(object);
    }
    return kept;
}

int qtReadSlokas(const QByteArray& body, const QString& chapter)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    int kept = 0;
    for (const QJsonValue& element : doc.array()) {
        const QJsonObject object = element.toObject();
        if (qtTextForm(object.value(QLatin1String("chaptno"))) == chapter) {
            const QStringList lines = object.value(QLatin1String("spart")).toString().split(QLatin1Char('#'));
            kept += lines.isEmpty() ? 0 : 1;
        }
    }
    return kept;
}

void dropConsole(QtMsgType, const QMessageLogContext&, const QString&) { }

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("simdjson %s, implementation %s\n", SIMDJSON_STRINGIFY(SIMDJSON_VERSION),
        simdjson::get_active_implementation()->name().c_str());

    // About 75 MB: 48,000 word objects with 17 keys each.
    QByteArray analysis = makeAnalysis(33);
    JsonValue::reservePadding(analysis);
    QByteArray slokas = makeSlokas(1, chapters);
    JsonValue::reservePadding(slokas);
    const double analysisMb = double(analysis.size()) / mb;
    std::printf("analysis.json: %.1f MB, %d word objects\n", analysisMb, chapters * versesPerChapter * wordsPerVerse);
    std::printf("slokas.json: %.1f MB, %d verse objects\n", double(slokas.size()) / mb, chapters * versesPerChapter);

    const QString chapter = QStringLiteral("20");
    const QString slokano = QStringLiteral("30");

    // Memory first, while the parser is still fresh: the first read allocates its buffers.
    AnalysisList ours;
    const double oursPeak = peakExtraMb([&] { ours = LocalDocuments::readAnalysis(analysis, chapter, slokano); });
    QList<QJsonObject> theirs;
    const double qtPeak = peakExtraMb([&] { theirs = qtReadAnalysis(analysis, chapter, slokano); });
    std::printf(
        "analysis kept: %lld objects (QJsonDocument: %lld)\n", qlonglong(ours.size()), qlonglong(theirs.size()));
    if (ours.size() != wordsPerVerse || theirs.size() != wordsPerVerse)
        qFatal("the filters disagree with the generated file");
    std::printf("peak extra memory, analysis: reader %.1f MB, QJsonDocument %.1f MB (file %.1f MB; peak %s)\n",
        oursPeak, qtPeak, analysisMb, resetPeak() ? "reset before each" : "NOT resettable, upper bound");

    const double oursMs = medianMs([&] { ours = LocalDocuments::readAnalysis(analysis, chapter, slokano); });
    const double qtMs = medianMs([&] { theirs = qtReadAnalysis(analysis, chapter, slokano); });
    std::printf("analysis parse+filter, median of %d: reader %.1f ms, QJsonDocument %.1f ms\n", rounds, oursMs, qtMs);
    // The same bytes without spare capacity after them: the parser then works on one padded copy.
    const QByteArray unpadded(analysis.constData(), analysis.size());
    const double copyMs = medianMs([&] { ours = LocalDocuments::readAnalysis(unpadded, chapter, slokano); });
    std::printf(
        "analysis parse+filter from a body without padding (one copy), median of %d: %.1f ms\n", rounds, copyMs);

    // Verses: readSlokas writes console lines; keep them out of the figures.
    qInstallMessageHandler(dropConsole);
    int slokaCount = 0;
    const double slokasOursMs = medianMs([&] { slokaCount = int(LocalDocuments::readSlokas(slokas, chapter).size()); });
    int qtSlokaCount = 0;
    const double slokasQtMs = medianMs([&] { qtSlokaCount = qtReadSlokas(slokas, chapter); });
    qInstallMessageHandler(nullptr);
    std::printf("slokas parse+filter+convert, median of %d: reader %.2f ms (%d verses), QJsonDocument %.2f ms (%d)\n",
        rounds, slokasOursMs, slokaCount, slokasQtMs, qtSlokaCount);
    std::printf("slokas speedup: %.1f\n", slokasQtMs / slokasOursMs);

    std::printf("speedup_vs_qjsondocument=%.1f analysis_mb_per_s=%.0f peak_extra_mb=%.1f\n", qtMs / oursMs,
        analysisMb / (oursMs / 1000.0), oursPeak);
    return 0;
}
