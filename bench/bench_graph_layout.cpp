// Times laying out the sentence graph of a 300-word verse, as the graph holder does after every
// analysis load: derive the graph from the analysis list, measure every word and relation name in
// a fresh measurer (nothing kept from the round before), assign arc levels and place everything.
// The floor beside it is reading the values the graph reads, with nothing derived from them.
// It also times one frame of scrolling: painting a 1200 x 360 view of that graph at a new offset
// (the view paints only the visible part), with the floor of filling the same image.
#include "content/json_value.h"
#include "graph/graph_layout.h"
#include "graph/graph_text_measure.h"
#include "graph/sentence_graph.h"
#include "graph_view.h"
#include "shell/service_registry.h"
#include "graph/graph_provider.h"
#include <QImage>
#include <QPainter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"

namespace {
using namespace bench;
constexpr int wordCount = 300;
constexpr int rounds = 200;

AnalysisList verse()
{
    const QStringList stems { "धर्मक्षेत्र", "कुरुक्षेत्र", "समवेत", "युयुत्सु", "मामक", "पाण्डव", "सञ्जय", "राम", "वन" };
    const QStringList relations { "कर्ता", "कर्म", "विशेषणम्", "अधिकरणम्", "सम्बन्धः", "करणम्", "पूर्वकालः",
        "षष्ठीसम्बन्धः", "सम्प्रदानम्" };
    AnalysisList list;
    for (int i = 0; i < wordCount; ++i) {
        // Clauses of ten words: the tenth is the verb (a root); the others depend on a word of the
        // clause after them, some on the next, some further on, so arcs nest and cross.
        const int clause = i / 10;
        const int place = i % 10;
        QString relation = QStringLiteral("-");
        if (place < 9) {
            const int head = place % 3 == 0 ? 9 : std::min(9, place + 1 + (i % 4));
            relation = QStringLiteral("%1,%2.%3").arg(relations[i % relations.size()]).arg(clause + 1).arg(head + 1);
        }
        const QString word = stems[i % stems.size()] + QString::number(i);
        list << JsonValue::fromObject({
            { "word", JsonValue::fromString(word) },
            { "bgcolor", JsonValue::fromString(QStringLiteral("#FFE0B2")) },
            { "anvaya_no", JsonValue::fromString(QStringLiteral("%1.%2").arg(clause + 1).arg(place + 1)) },
            { "morph_in_context", JsonValue::fromString(word + QStringLiteral("{पुं}{1;एक}")) },
            { "kaaraka_sambandha", JsonValue::fromString(relation) },
            { "english_meaning", JsonValue::fromString(QStringLiteral("a meaning of some length")) },
        });
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const AnalysisList analysis = verse();
    const QStringList keys { "word", "bgcolor", "anvaya_no", "morph_in_context", "kaaraka_sambandha",
        "english_meaning" };

    std::vector<double> floor;
    std::vector<double> layoutTimes;
    qsizetype sink = 0;
    int arcs = 0;
    int levels = 0;
    double width = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const JsonValue& word : analysis)
            for (const QString& key : keys)
                sink += word.value(key).toString().size();
        floor.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        const SentenceGraph graph = SentenceGraph::fromAnalysis(analysis);
        GraphTextMeasure measure;
        const GraphLayout layout = GraphLayout::compute(graph, measure);
        layoutTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        arcs = int(graph.arcs().size());
        levels = layout.levels();
        width = layout.width();
    }
    // Scrolling: one frame per offset, across the whole width.
    ServiceRegistry::instance().bootstrap();
    ServiceRegistry::instance().graphProvider()->setAnalysis(analysis);
    GraphView view;
    view.setSize(QSizeF(1200, 360));
    QImage image(1200, 360, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> fillTimes;
    std::vector<double> paintTimes;
    const double scrollable = std::max(0.0, width - 1200);
    for (int frame = 0; frame < rounds; ++frame) {
        view.setOriginX(-scrollable * frame / (rounds - 1));
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::transparent);
        fillTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(&painter);
        painter.end();
        paintTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("floor_fill_frame_ms=%.3f\n", median(fillTimes));
    std::printf("graph_paint_frame_ms=%.3f\n", median(paintTimes));

    std::printf("words=%d arcs=%d levels=%d width_px=%.0f rounds=%d (checksum %lld)\n", wordCount, arcs, levels, width,
        rounds, static_cast<long long>(sink));
    std::printf("floor_read_values_ms=%.3f\n", median(floor));
    std::printf("graph_layout_ms=%.3f\n", median(layoutTimes));
    return 0;
}
