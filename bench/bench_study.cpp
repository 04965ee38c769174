// What a reader waits for in the study: opening the study panel over a study of 10,000 notes and 200
// bookmarks, and the verse list of a 1,000-verse chapter with its marks, each beside its floor measured
// in the same run, in a real window where there is a display (e.g. Xvfb with DISPLAY set: the xcb
// platform, OpenGL) and offscreen (software renderer) otherwise; the first line says which.
//
// - study_panel_ms: from the call that opens the panel (the app bar's button runs the same call) to
//   the first frame swapped after it; study_panel_filled_ms: to the first frame swapped once the
//   lists hold every bookmark and note. The first open reads the lists from the database (cold); the
//   later ones show the held lists and read them again. Floor: a frame after a trivial change.
// - verse_list_marks_ms: from the call that opens a chapter of 1,000 verses, a third of them marked,
//   to the first frame swapped once the list shows its rows and the chapter's marks are held;
//   verse_list_plain_ms: the same for a chapter of 1,000 verses without marks (its floor). Then the
//   whole list scrolled through a page a frame, with and without marks, alternately (median ms per
//   frame of each pass, median of the passes).
//
// Last line: study_panel_ms=... study_panel_filled_ms=... frame_floor_ms=... verse_list_marks_ms=...
//            verse_list_plain_ms=... scroll_marks_ms=... scroll_plain_ms=...

#include "analysis_view.h"
#include "bench_support.h"
#include "content/content_settings.h"
#include "shell/service_registry.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "study/study_provider.h"
#include "study/study_store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace {
using namespace bench;

constexpr int noteCount = 10000;
constexpr int bookmarkCount = 200;
constexpr int versesPerChapter = 1000;
constexpr int rounds = 9;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A site of one book with two chapters of 1,000 verses: "1" (marked) and "2" (without marks).
void writeSite(const QString& folder)
{
    const QString books = folder + QStringLiteral("/books/data/books/");
    writeFile(books + QStringLiteral("books.json"),
        "[{\"book\":\"Bench\",\"part1\":[{\"part\":\"\",\"part2\":[{\"part\":\"\",\"chapters\":[\"1\",\"2\"]}]}]}]\n");
    QByteArray slokas = "[";
    for (int c = 1; c <= 2; ++c) {
        for (int v = 1; v <= versesPerChapter; ++v) {
            if (slokas.size() > 1)
                slokas += ",\n";
            const QByteArray n = QByteArray::number(v);
            const QByteArray ch = QByteArray::number(c);
            slokas += "{\"_id\":\"Bench-" + ch + "-" + n + "\",\"book\":\"Bench\",\"part1\":\"\",\"part2\":\"\","
                + "\"chaptno\":\"" + ch + "\",\"slokano\":\"" + n + "\",\"spart\":\"धर्मक्षेत्रे कुरुक्षेत्रे " + n
                + "।#समवेता युयुत्सवः ॥\"}";
        }
    }
    writeFile(books + QStringLiteral("Bench/slokas.json"), slokas + "]\n");
    writeFile(books + QStringLiteral("Bench/analysis.json"), "[]\n");
}

// 10,000 notes (every fourth on a word) over 40 books, and 200 bookmarks.
void writeStudy(const QString& file)
{
    StudyStore store(file);
    for (int i = 0; i < noteCount; ++i) {
        Note note;
        note.anchor = StudyAnchor { QStringLiteral("Book %1").arg(i % 40), QStringLiteral("null"), QStringLiteral("null"),
            QString::number(1 + i % 18), QString::number(1 + i % 70), i % 4 == 0 ? i % 9 : -1,
            i % 4 == 0 ? QStringLiteral("शब्दः") : QString() };
        note.text = QStringLiteral("Note %1 on the verse: the first paragraph of a reader's thoughts.\n\n"
                                   "A second paragraph that goes on a little longer than the first one.")
                        .arg(i);
        store.addNote(note);
    }
    for (int i = 0; i < bookmarkCount; ++i)
        store.addBookmark(StudyAnchor { QStringLiteral("Book %1").arg(i % 40), QStringLiteral("null"),
                              QStringLiteral("null"), QString::number(1 + i % 18), QString::number(1 + i), -1, {} },
            QStringLiteral("Bookmark %1").arg(i));
}

// The marks of the verse list: a third of chapter 1's verses, half with a bookmark, half with a note.
void writeMarks(const QString& file)
{
    StudyStore store(file);
    for (int v = 3; v <= versesPerChapter; v += 3) {
        const StudyAnchor verse { QStringLiteral("Bench"), QStringLiteral("null"), QStringLiteral("null"),
            QStringLiteral("1"), QString::number(v), -1, {} };
        if (v % 2) {
            store.addBookmark(verse, QString());
        } else {
            Note note;
            note.anchor = verse;
            note.text = QStringLiteral("A note");
            store.addNote(note);
        }
    }
}

const char* const windowQml = R"(
import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    property alias panel: panel
    property alias verses: verses
    property alias probe: probe
    Rectangle { id: probe; width: 20; height: 20; color: "red" }
    RightNavigationMenu { id: verses; y: 24; width: 320; height: 770 }
    StudyDialog { id: panel }
}
)";

QString describeWindow(QQuickWindow* window)
{
    const auto api = window->rendererInterface()->graphicsApi();
    return QStringLiteral("platform %1 (%2), renderer %3")
        .arg(QGuiApplication::platformName(),
            QGuiApplication::platformName() == QLatin1String("offscreen") ? QStringLiteral("no display: not a real window")
                                                                          : QStringLiteral("a real window"),
            api == QSGRendererInterface::OpenGL ? QStringLiteral("OpenGL")
                : api == QSGRendererInterface::Software ? QStringLiteral("software")
                                                        : QStringLiteral("other"));
}

// Frames swapped, counted on the render thread.
class Frames {
public:
    explicit Frames(QQuickWindow* window)
        : _window(window)
    {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                _lastNs = nowNs();
                ++_count;
            },
            Qt::DirectConnection);
    }
    // Runs `start` and returns the ms from it to the first frame swapped after `ready` holds (checked
    // on the interface thread; a frame is asked for when it does).
    template <typename Start, typename Ready> double time(Start start, Ready ready)
    {
        settle();
        const qint64 t0 = nowNs();
        start();
        int after = -1;
        qint64 readyNs = 0;
        spinUntil(
            [&] {
                if (after < 0 && ready()) {
                    after = _count.load();
                    readyNs = nowNs();
                    _window->update();
                }
                return after >= 0 && _count.load() > after;
            },
            30000);
        if (after < 0 || _count.load() <= after)
            qFatal("no frame came (%s)", after < 0 ? "what was awaited never held" : "none after it held");
        (void)readyNs;
        return (_lastNs.load() - t0) / 1e6;
    }
    // Waits until no frame has come for 100 ms.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int seen = -1;
        while (seen != _count.load()) {
            seen = _count.load();
            pauseFor(100);
        }
    }

private:
    QQuickWindow* _window;
    std::atomic<int> _count { 0 };
    std::atomic<qint64> _lastNs { 0 };
};

} // namespace

int main(int argc, char** argv)
{
    useDisplayOrOffscreen();
    QGuiApplication app(argc, argv);
    prepareViewBenchmark();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir scratch;
    const QString site = scratch.filePath(QStringLiteral("site"));
    writeSite(site);
    const QString studyFile = scratch.filePath(QStringLiteral("study.sqlite"));
    writeStudy(studyFile);
    const QString marksFile = scratch.filePath(QStringLiteral("marks.sqlite"));
    writeMarks(marksFile);

    ContentSettings settings;
    settings.siteOrigin = site;
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.bootstrap();
    StudyProvider& study = StudyProvider::instance();
    study.useFile(studyFile);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(windowQml, QUrl(QStringLiteral("qrc:/bench_study.qml")));
    if (engine.rootObjects().isEmpty())
        qFatal("the window could not be made");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    auto* panel = window->property("panel").value<QObject*>();
    auto* probe = window->property("probe").value<QQuickItem*>();
    std::printf("%s\n", qPrintable(describeWindow(window)));
    Frames frames(window);
    if (!spinUntil([&] { return window->isExposed(); }, 10000))
        qFatal("the window is not shown");
    frames.settle();

    std::fprintf(stderr, "floor\n");
    // The floor: a frame after a trivial change.
    std::vector<double> floorMs;
    for (int i = 0; i < rounds; ++i) {
        bool changed = false;
        floorMs.push_back(frames.time(
            [&] {
                probe->setProperty("color", i % 2 ? QColor(Qt::red) : QColor(Qt::blue));
                changed = true;
            },
            [&] { return changed; }));
    }

    std::fprintf(stderr, "panel\n");
    // The panel: open to the first frame, and to the frame with the lists filled.
    std::vector<double> panelMs;
    std::vector<double> filledMs;
    double coldFirst = -1;
    double coldFilled = -1;
    for (int i = 0; i < rounds; ++i) {
        bool opened = false;
        const double first = frames.time(
            [&] {
                QMetaObject::invokeMethod(panel, "open");
                opened = true;
            },
            [&] { return opened; });
        QMetaObject::invokeMethod(panel, "close");
        frames.settle();
        const bool cold = i == 0;
        const double filled = frames.time(
            [&] {
                if (cold)
                    study.useFile(studyFile); // the lists not yet read, as at the reader's start
                QMetaObject::invokeMethod(panel, "open");
            },
            [&] {
                return !study.listsLoading() && study.notes()->count() == noteCount
                    && study.bookmarks()->count() == bookmarkCount;
            });
        QMetaObject::invokeMethod(panel, "close");
        if (cold) {
            coldFirst = first;
            coldFilled = filled;
            continue;
        }
        panelMs.push_back(first);
        filledMs.push_back(filled);
    }
    frames.settle();

    std::fprintf(stderr, "verse list\n");
    // BENCH_STUDY_NO_MARKS=1: both chapters without marks, to see what the order of the rounds costs.
    study.useFile(qEnvironmentVariableIsSet("BENCH_STUDY_NO_MARKS") ? scratch.filePath(QStringLiteral("none.sqlite"))
                                                                    : marksFile);
    // The verse list of a 1,000-verse chapter, with and without marks, alternately.
    CurrentLocation* location = registry.location();
    ShlokaProvider* verses = registry.shlokaProvider();
    auto openChapter = [&](const QString& chapter) {
        location->setCurrentBook(QStringLiteral("Bench"));
        location->setCurrentPart(QStringLiteral("null"));
        location->setCurrentSection(QStringLiteral("null"));
        location->setCurrentChapter(chapter);
        verses->loadShlokas(QStringLiteral("Bench"), QStringLiteral("null"), QStringLiteral("null"), chapter);
    };
    auto* list = window->property("verses").value<QQuickItem*>()->findChild<QQuickItem*>(QStringLiteral("verseListView"));
    std::vector<double> marksMs;
    std::vector<double> plainMs;
    for (int i = 0; i < 2 * rounds; ++i) {
        const bool marked = i % 2 == 0;
        const QString chapter = marked ? QStringLiteral("1") : QStringLiteral("2");
        const double ms = frames.time([&] { openChapter(chapter); },
            [&] {
                return !verses->isLoading() && list && list->property("count").toInt() == versesPerChapter
                    && list->isVisible()
                    && (!marked || qEnvironmentVariableIsSet("BENCH_STUDY_NO_MARKS")
                        || study.isVerseMarked(QStringLiteral("3")));
            });
        (marked ? marksMs : plainMs).push_back(ms);
    }
    if (!list)
        qFatal("no verse list");

    // Scrolling the whole list, a page a frame.
    auto scrollThrough = [&](const QString& chapter) {
        openChapter(chapter);
        spinUntil([&] { return !verses->isLoading() && list->property("count").toInt() == versesPerChapter; }, 30000);
        frames.settle();
        const double height = list->property("height").toDouble();
        std::vector<double> perFrame;
        for (double y = 0;; y += height) {
            const double contentHeight = list->property("contentHeight").toDouble();
            if (y > contentHeight)
                break;
            bool moved = false;
            perFrame.push_back(frames.time(
                [&] {
                    list->setProperty("contentY", y);
                    moved = true;
                },
                [&] { return moved; }));
            if (perFrame.size() > 400)
                break;
        }
        return median(perFrame);
    };
    // Alternately, so that neither has the warmer caches.
    std::vector<double> scrollMarksMs;
    std::vector<double> scrollPlainMs;
    for (int i = 0; i < 4; ++i) {
        scrollMarksMs.push_back(scrollThrough(QStringLiteral("1")));
        scrollPlainMs.push_back(scrollThrough(QStringLiteral("2")));
    }
    const double scrollMarks = median(scrollMarksMs);
    const double scrollPlain = median(scrollPlainMs);

    std::printf("frame_floor_ms: median %.1f of %d\n", median(floorMs), rounds);
    std::printf("study panel, %d notes and %d bookmarks: first open (as the database is set) %.1f ms to the "
                "first frame, %.1f ms to the lists filled\n",
        noteCount, bookmarkCount, coldFirst, coldFilled);
    std::printf("study panel, later opens: median %.1f ms to the first frame, %.1f ms to the lists filled (of %d)\n",
        median(panelMs), median(filledMs), rounds - 1);
    std::printf("verse list, %d verses: with marks median %.1f ms, without %.1f ms (of %d each); scrolling a page a "
                "frame: %.1f ms with marks, %.1f ms without\n",
        versesPerChapter, median(marksMs), median(plainMs), rounds, scrollMarks, scrollPlain);
    std::printf("study_panel_ms=%.1f study_panel_filled_ms=%.1f study_panel_cold_filled_ms=%.1f frame_floor_ms=%.1f "
                "verse_list_marks_ms=%.1f verse_list_plain_ms=%.1f scroll_marks_ms=%.1f scroll_plain_ms=%.1f\n",
        median(panelMs), median(filledMs), coldFilled, median(floorMs), median(marksMs), median(plainMs), scrollMarks,
        scrollPlain);
    return 0;
}
