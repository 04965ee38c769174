// One step of the colour-strength slider to the next frame, in the real desktop view.
//
// A 300-word verse is loaded from a folder site and shown by the desktop analysis view
// (AnalysisDisplay, which holds the table and its header) in a 1280x800 QQuickView on the offscreen
// platform with the basic (single-thread) render loop, so a frame is polished, rendered and swapped
// on this thread. Each round, after deferred deletions have been processed and the window is idle:
//   step:  UIStateProvider::setTableColorOpacity (what the slider calls) -> the next frameSwapped;
//   idle:  floor, a frame with nothing changed (QQuickWindow::update -> frameSwapped).
// Both are measured in every round, interleaved. After those rounds a second floor, the redraw of
// the cells' colour alone (each visible cell's colour set directly, no model involved), is timed
// in as many rounds. Medians of the rounds are printed side by side.
//
// Before those, the width of one very long cell (200,000 and 1,000,000 characters, a new text each
// round so nothing is cached) is measured the way the table measures its columns.
//
// Last line: opacity_step_frame_ms=<median> idle_frame_ms=<median> colour_only_frame_ms=<median>

#include "content/content_settings.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/ui_state_provider.h"
#include "table/column_sizer.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "analysis_view.h"

namespace {
using namespace bench;

constexpr int words = 300;
constexpr int measuredRounds = 15;
const QString bookName = QStringLiteral("Bench");

const char* const attributeKeys[] = { "anvaya_no", "poem", "sandhied_word", "morph_analysis", "morph_in_context",
    "kaaraka_sambandha", "possible_relations", "samAsa", "prayoga", "sarvanAma", "name_classification", "hindi_meaning",
    "english_meaning" };

QByteArray verseAnalysis()
{
    const QStringList poems { "धर्मक्षेत्रे", "कुरुक्षेत्रे", "समवेताः", "युयुत्सवः", "मामकाः", "पाण्डवाः", "किम्", "अकुर्वत" };
    const QStringList colors { "#FFE0B2", "#C8E6C9", "#BBDEFB", "#F8BBD0", "#D1C4E9", "#FFF9C4" };
    QByteArray out = "[";
    for (int w = 0; w < words; ++w) {
        const QString poem = poems[w % poems.size()] + QString::number(w);
        out += w ? ",\n{" : "{";
        out += "\"chaptno\":\"1\",\"slokano\":\"1\",\"word\":\"" + poem.toUtf8() + "\",\"bgcolor\":\""
            + colors[w % colors.size()].toUtf8() + "\"";
        for (const char* key : attributeKeys) {
            QString value = poem + QStringLiteral("{नपुं}{7;एक} ") + QString::fromUtf8(key);
            if (key == attributeKeys[0])
                value = QStringLiteral("1.%1").arg(w + 1);
            out += ",\"" + QByteArray(key) + "\":\"" + value.toUtf8() + "\"";
        }
        out += "}";
    }
    out += "]\n";
    return out;
}

QByteArray booksJson()
{
    return "[{\"book\":\"" + bookName.toUtf8() + "\",\"part1\":[{\"part\":\"\",\"part2\":[{\"part\":\"\",\"chapters\":"
                                                 "[\"1\"]}]}]}]\n";
}

// Lets deferred deletions and pending events run, then waits until no frame is pending.
void settle(QQuickView& view, int& frames)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    int seen = frames;
    // Idle once 50 ms pass without a frame.
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        if (frames == seen)
            break;
        seen = frames;
    }
    Q_UNUSED(view);
}

// From `change` to the next frame swapped, in milliseconds; `callMs` gets the time of the call itself.
template <typename Change> double timeToFrame(QQuickView& view, int& frames, Change change, double* callMs = nullptr)
{
    settle(view, frames);
    const int before = frames;
    QElapsedTimer timer;
    timer.start();
    change();
    if (callMs)
        *callMs = double(timer.nsecsElapsed()) / 1e6;
    if (!spinUntil([&] { return frames > before; }, 10000))
        qFatal("no frame followed the change");
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenBasicLoop();
    QGuiApplication app(argc, argv);
    prepareViewBenchmark();

    for (const qsizetype length : { qsizetype(200000), qsizetype(1000000) }) {
        std::vector<double> times;
        double width = 0;
        for (int round = 0; round < 7; ++round) {
            const QString cell = QString(length, QChar(u'क' + round)) + QString::number(round);
            QElapsedTimer timer;
            timer.start();
            width = ColumnSizer::shared()._calculateMaxTextWidth({ cell }, QStringLiteral("heading"));
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("column width of a %lld-character cell, median of 7: %.3f ms (width %.0f)\n", qlonglong(length),
            median(times), width);
    }

    QTemporaryDir site;
    if (!site.isValid())
        qFatal("no temporary folder");
    const QString booksFolder = site.path() + QStringLiteral("/books/data/books");
    writeFile(booksFolder + QStringLiteral("/books.json"), booksJson());
    writeFile(booksFolder + QLatin1Char('/') + bookName + QStringLiteral("/analysis.json"), verseAnalysis());

    ContentSettings settings;
    settings.siteOrigin = site.path();
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.bootstrap();
    AnalysisProvider* provider = registry.analysisProvider();
    UIStateProvider* uiState = registry.uiState();

    // The verse is chosen as the verse panel chooses it, so the display shows its table.
    CurrentLocation* location = registry.location();
    location->setCurrentBook(bookName);
    location->setCurrentPart(QString());
    location->setCurrentSection(QString());
    location->setCurrentChapter(QStringLiteral("1"));
    location->setCurrentSlokaNo(QStringLiteral("1"));
    uiState->selectSloka(QStringLiteral("1"));
    provider->loadAnalysis(bookName, QString(), QString(), QStringLiteral("1"), QStringLiteral("1"));
    if (!spinUntil([&] { return !provider->isLoading(); }, 30000) || !provider->analysis()
        || provider->analysis()->size() != words)
        qFatal("the verse did not load");

    QQuickView view;
    int frames = 0;
    showAnalysisDisplay(view, frames);
    QQuickItem* grid = nullptr;
    if (!spinUntil(
            [&] {
                grid = findItem(view.rootObject(), QStringLiteral("analysisGrid"));
                return grid && grid->property("columns").toInt() == words + 1 && frames > 0;
            },
            30000))
        qFatal("the table was not drawn");
    auto* content = grid->property("contentItem").value<QQuickItem*>();
    std::printf("verse: %d words x %lld attributes; grid %d x %d, %lld items under its content item; platform %s, "
                "render loop %s\n",
        words, qlonglong(uiState->visibleColumns().size()), grid->property("rows").toInt(),
        grid->property("columns").toInt(), qlonglong(content->childItems().size()),
        qPrintable(QGuiApplication::platformName()), qgetenv("QSG_RENDER_LOOP").constData());

    // A warm-up step of each kind, then the measured rounds, interleaved.
    std::vector<double> stepMs, callMs, idleMs, colourMs;
    for (int round = 0; round <= measuredRounds; ++round) {
        const double next = (round % 2) ? 0.35 : 0.65;
        double call = 0;
        const double step = timeToFrame(view, frames, [&] { uiState->setTableColorOpacity(next); }, &call);
        const double idle = timeToFrame(view, frames, [&] { view.update(); });
        if (round > 0) {
            stepMs.push_back(step);
            callMs.push_back(call);
            idleMs.push_back(idle);
        }
    }
    if (!grid->property("columns").isValid())
        qFatal("the grid went away");

    // The colour-only floor: each visible cell's colour set directly (this replaces the cells' own
    // colour bindings, so it runs after the measured opacity steps).
    const QList<QQuickItem*> cells = content->childItems();
    for (int round = 0; round <= measuredRounds; ++round) {
        const QColor colour = (round % 2) ? QColor(0x40, 0x80, 0xC0, 90) : QColor(0xC0, 0x80, 0x40, 166);
        const double ms = timeToFrame(view, frames, [&] {
            for (QQuickItem* cell : cells)
                cell->setProperty("color", colour);
        });
        if (round > 0)
            colourMs.push_back(ms);
    }

    const double step = median(stepMs);
    const double idle = median(idleMs);
    const double colour = median(colourMs);
    std::printf("opacity step -> next frame, median of %d rounds: %.2f ms (min %.2f, max %.2f; target < 8 ms)\n",
        measuredRounds, step, *std::min_element(stepMs.begin(), stepMs.end()),
        *std::max_element(stepMs.begin(), stepMs.end()));
    std::printf("  of which the setter call (holder, preference, table model signals): median %.3f ms\n",
        median(callMs));
    std::printf("floor: frame with nothing changed, same rounds: %.2f ms\n", idle);
    std::printf("floor: the %lld visible cells' colour set directly -> next frame, %d rounds: %.2f ms\n",
        qlonglong(cells.size()), measuredRounds, colour);
    std::printf("opacity_step_frame_ms=%.2f idle_frame_ms=%.2f colour_only_frame_ms=%.2f\n", step, idle, colour);
    std::fflush(stdout);
    view.close();
    return 0;
}
