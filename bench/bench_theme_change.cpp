// The change between the light and the dark theme, in the reader's own window (Main.qml) with a
// verse of the bundled library open on the desktop layout (its table, header and graph shown).
//
// The window is a real one when a display is there (e.g. Xvfb :99 with DISPLAY=:99: the xcb
// platform, OpenGL, the threaded render loop); without one it is the offscreen platform (software
// renderer), and the first line says so.
//
// Each round, after the window has come to rest, alternately to dark and to light (every other
// round starts from the other theme, set at once and not timed):
//   fade:  the reader's choice (the window's chooseTheme, as the display menu calls it), from the
//          call to the end of the fade; every swapped frame is timed, and the longest gap between
//          two frames (the call counting as the first) is what a reader sees as a late frame;
//   floor: the same change made at once (UIStateProvider::setTheme), from the call to the next
//          swapped frame: drawing the window in the new theme at all;
//   idle:  a frame with nothing changed (QQuickWindow::update -> the next swapped frame).
// Medians of the rounds, and the longest gap of all rounds, are printed.
//
// Usage: bench_theme_change [rounds]
// Last line: theme_fade_longest_gap_ms=<max> theme_fade_median_gap_ms=<median of rounds' longest>
//            theme_fade_ms=<median> theme_jump_frame_ms=<median> idle_frame_ms=<median>

#include "analysis_view.h"
#include "bench_support.h"
#include "content/content_settings.h"
#include "shell/deployment_settings.h"
#include "shell/reader_font.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using namespace bench;

QElapsedTimer clock_;
qint64 nowNs() { return clock_.nsecsElapsed(); }

QMutex swapsMutex;
std::vector<qint64> swaps; // the time of every swapped frame

qint64 lastSwapAfter(qint64 t)
{
    const QMutexLocker locked(&swapsMutex);
    return !swaps.empty() && swaps.back() > t ? swaps.back() : -1;
}

std::vector<qint64> swapsBetween(qint64 from, qint64 to)
{
    const QMutexLocker locked(&swapsMutex);
    std::vector<qint64> found;
    for (qint64 t : swaps)
        if (t > from && t <= to)
            found.push_back(t);
    return found;
}

// From a call made now to the next swapped frame, in ms.
template <typename Change> double toNextFrame(QQuickWindow* window, Change change)
{
    const qint64 start = nowNs();
    change();
    window->update();
    if (!spinUntil([&] { return lastSwapAfter(start) > 0; }, 10000))
        qFatal("no frame came");
    return double(lastSwapAfter(start) - start) / 1e6;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pauseFor(400);
}

} // namespace

int main(int argc, char** argv)
{
    useDisplayOrOffscreen();
    QGuiApplication app(argc, argv);
    ReaderFont::apply(); // as the reader does
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    CookieStore::instance().useStorageForTests(QString());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    clock_.start();
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    const QString site = DeploymentSettings::locateBundledSite(QCoreApplication::applicationDirPath());
    if (site.isEmpty())
        qFatal("the bundled library was not found");
    ContentSettings settings;
    settings.siteOrigin = site;
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.bootstrap();
    UIStateProvider* ui = registry.uiState();
    ui->setTheme(QStringLiteral("light"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({ { QStringLiteral("width"), 1280 }, { QStringLiteral("height"), 800 } });
    engine.load(QUrl(QStringLiteral("qrc:/Quilloras/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        qFatal("the reader's window did not load");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            const QMutexLocker locked(&swapsMutex);
            swaps.push_back(nowNs());
        },
        Qt::DirectConnection);
    window->show();
    if (!spinUntil([&] { return lastSwapAfter(0) > 0; }, 30000))
        qFatal("the window drew no frame");

    // A verse open, as a reader has it: Bhagavad Gita 1.2.
    const QString book = QStringLiteral("Bhagavad Gita");
    CurrentLocation* location = registry.location();
    location->setCurrentBook(book);
    location->setCurrentPart(QString());
    location->setCurrentSection(QString());
    location->setCurrentChapter(QStringLiteral("1"));
    ui->selectChapter(QStringLiteral("1"));
    registry.shlokaProvider()->loadShlokas(book, QString(), QString(), QStringLiteral("1"));
    location->setCurrentSlokaNo(QStringLiteral("2"));
    ui->selectSloka(QStringLiteral("2"));
    AnalysisProvider* analysis = registry.analysisProvider();
    analysis->loadAnalysis(book, QString(), QString(), QStringLiteral("1"), QStringLiteral("2"));
    if (!spinUntil([&] { return !analysis->isLoading() && analysis->hasAnalysis(); }, 30000))
        qFatal("the verse did not load");
    settle();
    QQuickItem* fade = findItem(window->contentItem(), QStringLiteral("themeFade"));
    if (!fade || !findItem(window->contentItem(), QStringLiteral("analysisGrid")))
        qFatal("the window has no theme fade or no table");

    std::vector<double> longestGaps, fadeMs, jumpMs, idleMs;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 1) // every other round starts from the other theme: the fades alternate
            ui->setTheme(ui->darkMode() ? QStringLiteral("light") : QStringLiteral("dark"));
        settle();
        const QString key = ui->darkMode() ? QStringLiteral("light") : QStringLiteral("dark");
        const qint64 start = nowNs();
        QMetaObject::invokeMethod(window, "chooseTheme", Q_ARG(QVariant, QVariant(key)));
        if (!spinUntil([&] { return ui->theme() == key && !fade->isVisible(); }, 10000))
            qFatal("the fade did not end");
        const qint64 end = nowNs();
        const std::vector<qint64> frames = swapsBetween(start, end);
        qint64 longest = 0;
        qint64 previous = start;
        QString gaps;
        for (qint64 t : frames) {
            longest = std::max(longest, t - previous);
            gaps += QString::number(double(t - previous) / 1e6, 'f', 1) + QLatin1Char(' ');
            previous = t;
        }
        longestGaps.push_back(double(longest) / 1e6);
        fadeMs.push_back(double(end - start) / 1e6);

        settle();
        const QString back = ui->darkMode() ? QStringLiteral("light") : QStringLiteral("dark");
        jumpMs.push_back(toNextFrame(window, [&] { ui->setTheme(back); }));
        settle();
        idleMs.push_back(toNextFrame(window, [] {}));
        std::printf("round %d (to %s): fade %.1f ms in %zu frames (gaps %s), longest gap %.1f ms; at once %.1f ms; idle "
                    "%.1f ms\n",
            round + 1, qPrintable(key), fadeMs.back(), frames.size(), qPrintable(gaps.trimmed()), longestGaps.back(),
            jumpMs.back(), idleMs.back());
    }
    std::printf("theme_fade_longest_gap_ms=%.1f theme_fade_median_gap_ms=%.1f theme_fade_ms=%.1f "
                "theme_jump_frame_ms=%.1f idle_frame_ms=%.1f\n",
        *std::max_element(longestGaps.begin(), longestGaps.end()), median(longestGaps), median(fadeMs),
        median(jumpMs), median(idleMs));
    return 0;
}
