// A dictionary page with a meaning of five megabytes: how long the window waits and whether it
// ever stops answering, in the real dictionary view (DictionaryTabs, as the dialog and the phone
// screen show it) on the offscreen platform with the basic render loop.
//
// The meaning comes from the dictionary service (the loopback server), as the 5 MB case of the
// hostile-files matrix did. Timed, for the 5 MB meaning and, as the floor, a one-line meaning:
// - shown: from the lookup's start to the first frame that holds the meaning's first piece;
// - show all: from "Show all" to the next frame, then to the frame after jumping to the end;
// - the longest stall of the interface thread in the whole run (a 1 ms timer's longest gap).
//
// - the same for the first view the process makes, and the longest gap of the timer when idle.
//
// The 5 MB meaning is shown three times; the median round (by its longest stall) is reported.
// Last line: meaning_5mb_shown_ms= meaning_5mb_longest_stall_ms= first_view_longest_stall_ms= (floors beside them)

#include "analysis_view.h"
#include "bench_support.h"
#include "content/api_client.h"
#include "content/content_settings.h"
#include "loopback_server.h"
#include "shell/service_registry.h"
#include "state/dictionary_lookup.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
using namespace bench;

struct Run {
    double shownMs = 0;
    double showAllMs = 0;
    double endMs = 0;
    double stallMs = 0;
    // The longest stall in each phase: view made and shown, lookup to its frame, Show all, to the end.
    double phaseStallMs[4] = { 0, 0, 0, 0 };
    // How long the interface thread itself ran during the longest stall (the rest of the stall it
    // waited for a core: the machine is shared).
    double stallCpuMs = 0;
};

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Run measure(LoopbackServer& server, const QString& meaning)
{
    const QJsonArray answer { QJsonObject { { "Word", "w" }, { "DICT", "D" }, { "Meaning", meaning } } };
    server.setRoute(ApiClient::dictionaryPath, 200, QJsonDocument(answer).toJson(QJsonDocument::Compact));

    // The longest gap between two ticks of a 1 ms timer: how long the thread stopped answering.
    QElapsedTimer sinceTick;
    double stall = 0;
    Run run;
    int phase = 0;
    QTimer ticker;
    ticker.setInterval(1);
    double cpuAtTick = threadCpuMs();
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double gap = sinceTick.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs();
        if (gap > stall) {
            stall = gap;
            run.stallCpuMs = cpu - cpuAtTick;
        }
        run.phaseStallMs[phase] = std::max(run.phaseStallMs[phase], gap);
        cpuAtTick = cpu;
        sinceTick.restart();
    });

    QQuickView view;
    int frames = 0;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(900, 700);
    view.setSource(QUrl(QStringLiteral("qrc:/Quilloras/qml/common/DictionaryTabs.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject())
        qFatal("the dictionary view did not load");
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    DictionaryLookup lookup(ServiceRegistry::instance().analysisProvider());
    view.rootObject()->setProperty("lookup", QVariant::fromValue(&lookup));
    view.show();
    spinUntil([&] { return frames > 1; }, 5000);

    sinceTick.start();
    ticker.start();
    phase = 1;
    QElapsedTimer timer;
    timer.start();
    lookup.setWord(QStringLiteral("w"));
    lookup.start();
    QQuickItem* page = nullptr;
    int shownFrame = 0;
    if (!spinUntil(
            [&] {
                page = findItem(view.rootObject(), QStringLiteral("meaningPage0"));
                if (page && findItem(page, QStringLiteral("entryMeaning")) && shownFrame == 0)
                    shownFrame = frames + 1;
                return shownFrame && frames >= shownFrame;
            },
            120000))
        qFatal("the meaning was not shown");
    run.shownMs = timer.nsecsElapsed() / 1e6;

    if (QQuickItem* showAll = findItem(page, QStringLiteral("showAll0")); showAll && showAll->isVisible()) {
        const int before = frames;
        phase = 2;
        timer.restart();
        QMetaObject::invokeMethod(showAll, "clicked");
        spinUntil([&] { return frames > before; }, 60000);
        run.showAllMs = timer.nsecsElapsed() / 1e6;
        const int atEnd = frames;
        phase = 3;
        timer.restart();
        QMetaObject::invokeMethod(page, "positionViewAtEnd");
        spinUntil([&] { return frames > atEnd; }, 60000);
        run.endMs = timer.nsecsElapsed() / 1e6;
    }
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    ticker.stop();
    run.stallMs = stall;
    lookup.close();
    return run;
}

// The longest gap of the same 1 ms timer when the thread has nothing else to do: what the machine's
// scheduler alone costs, the floor of every stall above.
double idleStall(int ms)
{
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return stall;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenBasicLoop();
    QGuiApplication app(argc, argv);
    prepareViewBenchmark();

    LoopbackServer server;
    ContentSettings settings;
    settings.dictionaryBase = server.baseUrl();
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry::instance().bootstrap();

    const QString sense = QStringLiteral("<b>sense</b> of the word, with <i>an example</i> running on and on; ");
    QString huge;
    huge.reserve(5'100'000);
    while (huge.size() < 5'000'000)
        huge += sense;

    // The first view of the process pays for what is made once (types, fonts); the floor is the second.
    const Run first = measure(server, QStringLiteral("a meaning of one line"));
    const Run floor = measure(server, QStringLiteral("a meaning of one line"));
    // Three rounds (the machine is shared, so one stall may be another program's): each printed,
    // the median round's figures reported.
    std::vector<Run> rounds;
    for (int round = 0; round < 3; ++round) {
        rounds.push_back(measure(server, huge));
        std::printf("5 MB round %d: shown %.1f ms, longest stall %.1f ms (the interface thread ran %.1f ms of it)\n",
            round + 1, rounds.back().shownMs, rounds.back().stallMs, rounds.back().stallCpuMs);
    }
    std::sort(rounds.begin(), rounds.end(), [](const Run& a, const Run& b) { return a.stallMs < b.stallMs; });
    const Run big = rounds[1];
    const double idle = idleStall(2000);
    std::printf("idle: the same timer with nothing to do, longest gap over 2 s %.1f ms (the machine's own floor)\n", idle);
    std::printf("first view of the process (one-line meaning): longest stall while shown %.1f ms (ran %.1f ms of it)\n",
        first.phaseStallMs[1], first.stallCpuMs);
    std::printf("one-line meaning: shown %.1f ms, longest stall %.1f ms\n", floor.shownMs, floor.stallMs);
    std::printf(
        "5 MB meaning: shown %.1f ms; Show all to its frame %.1f ms; to the end %.1f ms; longest stall %.1f ms\n",
        big.shownMs, big.showAllMs, big.endMs, big.stallMs);
    for (const auto& [label, run] : { std::pair { "one line", floor }, std::pair { "5 MB", big } })
        std::printf("%s: longest stall while shown %.1f ms, Show all %.1f ms, to the end %.1f ms\n", label,
            run.phaseStallMs[1], run.phaseStallMs[2], run.phaseStallMs[3]);
    std::printf("meaning_5mb_shown_ms=%.1f (floor: one line %.1f ms) meaning_5mb_longest_stall_ms=%.1f (floor: one "
                "line %.1f ms, idle %.1f ms) first_view_longest_stall_ms=%.1f\n",
        big.shownMs, floor.shownMs, big.stallMs, floor.stallMs, idle, first.phaseStallMs[1]);
    return 0;
}
