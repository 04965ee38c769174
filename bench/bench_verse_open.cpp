// Time from a verse tap to the analysis table drawn, over the loopback HTTP server.
//
// A synthetic site (<tmp>/books/data/books/<Book>/analysis.json of ~75 MB, a small slokas.json
// and books.json) is served by the loopback server running in its own thread. The desktop
// analysis view (AnalysisDisplay, which holds the table) is shown in a 1280x800 QQuickView on the
// offscreen platform with the basic (single-thread) render loop, so a frame is polished, rendered
// and swapped on this thread. Each round taps one verse of the chapter on show:
//   load: AnalysisProvider::loadAnalysis called -> the holder's changed() with isLoading false
//         (HTTP transfer of the whole file + parse + filter);
//   table: the same start -> the first frameSwapped after the load ended in which the grid has
//          its rows and columns and has created its visible cells.
// One warm-up round first (it also compiles the table's QML), then the measured rounds.
//
// Last line: verse_tap_to_table_ms=<median> load_ms=<median> analysis_mb=<size in 2^20 bytes>

#include "loopback_server.h"
#include "synthetic_documents.h"

#include "content/content_settings.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"
#include "table/sa_data_source.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double mb = 1024.0 * 1024.0;
using namespace SyntheticDocuments;

constexpr int measuredRounds = 7;
const QString bookName = QStringLiteral("Bench");
const QString chapterOnShow = QStringLiteral("20");

QByteArray booksJson()
{
    QByteArray chaptersText;
    for (int c = 1; c <= chapters; ++c)
        chaptersText += (c > 1 ? ",\"" : "\"") + QByteArray::number(c) + "\"";
    return "[{\"book\":\"" + bookName.toUtf8() + "\",\"part1\":[{\"part\":\"\",\"part2\":[{\"part\":\"\",\"chapters\":["
        + chaptersText + "]}]}]}]\n";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs the event loop until `done` holds (checked after every event batch) or `ms` pass.
template <typename Done> bool spinUntil(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

struct Figures {
    double median = 0, min = 0, max = 0;
};

Figures figuresOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return { values[values.size() / 2], values.front(), values.back() };
}

// The grid inside the view, when the table is there.
QQuickItem* findGrid(QQuickItem* item)
{
    if (!item)
        return nullptr;
    if (item->objectName() == QLatin1String("analysisGrid"))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findGrid(child))
            return found;
    return nullptr;
}

// Rows and columns as the model has them, and cells made (the delegates below the content item).
bool gridPopulated(QQuickItem* root, int expectedRows, int expectedColumns, int* cellsOut = nullptr)
{
    QQuickItem* grid = findGrid(root);
    if (!grid)
        return false;
    auto* content = grid->property("contentItem").value<QQuickItem*>();
    const int cells = content ? int(content->childItems().size()) : 0;
    if (cellsOut)
        *cellsOut = cells;
    return grid->property("rows").toInt() == expectedRows && grid->property("columns").toInt() == expectedColumns
        && cells > 0;
}

void dropConsole(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    CookieStore::instance().useStorageForTests(QString()); // in memory: no stored preferences
    qInstallMessageHandler(dropConsole); // the content layer's console lines stay out of the figures

    QTemporaryDir site;
    if (!site.isValid())
        qFatal("no temporary folder");
    const QString booksFolder = site.path() + QStringLiteral("/books/data/books");
    const QByteArray analysis = makeAnalysis(33);
    const double analysisMb = double(analysis.size()) / mb;
    writeFile(booksFolder + QLatin1Char('/') + bookName + QStringLiteral("/analysis.json"), analysis);
    writeFile(booksFolder + QLatin1Char('/') + bookName + QStringLiteral("/slokas.json"), makeSlokas(19, 21));
    writeFile(booksFolder + QStringLiteral("/books.json"), booksJson());
    std::printf("analysis.json: %.1f MB (%lld bytes), %d word objects; platform %s, render loop %s\n", analysisMb,
        qlonglong(analysis.size()), chapters * versesPerChapter * wordsPerVerse,
        qPrintable(QGuiApplication::platformName()), qgetenv("QSG_RENDER_LOOP").constData());

    // The server in its own thread, as a real server would be outside the reader.
    QThread serverThread;
    serverThread.start();
    QObject serverHome;
    serverHome.moveToThread(&serverThread);
    LoopbackServer* server = nullptr;
    QMetaObject::invokeMethod(
        &serverHome,
        [&] {
            server = new LoopbackServer;
            server->serveFolder(site.path());
        },
        Qt::BlockingQueuedConnection);

    ContentSettings settings;
    settings.siteOrigin = server->baseUrl();
    settings.requestTimeoutMs = 120000;
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.bootstrap();
    AnalysisProvider* provider = registry.analysisProvider();
    ShlokaProvider* verses = registry.shlokaProvider();
    UIStateProvider* uiState = registry.uiState();
    CurrentLocation* location = registry.location();

    // The chapter on show, as before a tap.
    location->setCurrentBook(bookName);
    location->setCurrentChapter(chapterOnShow);
    uiState->selectChapter(chapterOnShow);
    verses->loadShlokas(bookName, QString(), QString(), chapterOnShow);
    if (!spinUntil([&] { return !verses->isLoading(); }, 30000) || !verses->hasShlokas())
        qFatal("the verses of the chapter did not load");

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/Quilloras/qml/desktop/AnalysisDisplay.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        qFatal("the analysis view did not load");
    }
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { ++frames; });
    view.show();
    if (!spinUntil([&] { return frames > 0; }, 30000))
        qFatal("the view drew no frame");

    const int expectedRows = int(uiState->visibleColumns().size());
    const int expectedColumns = wordsPerVerse + 1;

    std::vector<double> loadMs, tableMs, drawMs;
    for (int round = 0; round <= measuredRounds; ++round) {
        const QString slokano = QString::number(10 + round);
        QElapsedTimer timer;
        qint64 loadEndNs = -1;
        qint64 drawnNs = -1;
        int cells = 0;
        const auto ended = QObject::connect(provider, &AnalysisProvider::changed, [&] {
            if (loadEndNs < 0 && !provider->isLoading())
                loadEndNs = timer.nsecsElapsed();
        });
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
            if (loadEndNs >= 0 && drawnNs < 0 && gridPopulated(view.rootObject(), expectedRows, expectedColumns, &cells))
                drawnNs = timer.nsecsElapsed();
        });

        location->setCurrentSlokaNo(slokano); // outside the timing: the tap's own bookkeeping
        uiState->selectSloka(slokano);
        timer.start();
        provider->loadAnalysis(bookName, QString(), QString(), chapterOnShow, slokano);
        const bool done = spinUntil([&] { return drawnNs >= 0; }, 120000);
        QObject::disconnect(ended);
        QObject::disconnect(swapped);
        if (!done)
            qFatal("round %d: the table was not drawn (load ended: %s)", round, loadEndNs >= 0 ? "yes" : "no");

        const auto& kept = provider->analysis();
        if (!kept || kept->size() != wordsPerVerse)
            qFatal("round %d: the analysis holds %lld words, not %d", round, kept ? qlonglong(kept->size()) : -1LL,
                wordsPerVerse);
        const double load = double(loadEndNs) / 1e6;
        const double table = double(drawnNs) / 1e6;
        std::printf("%s %d (verse %s.%s): load %.1f ms, table drawn %.1f ms (draw after load %.1f ms; %d x %d grid, %d "
                    "items under its content item)\n",
            round == 0 ? "warm-up round" : "round", round, qPrintable(chapterOnShow), qPrintable(slokano), load, table,
            table - load, expectedRows, expectedColumns, cells);
        if (round > 0) {
            loadMs.push_back(load);
            tableMs.push_back(table);
            drawMs.push_back(table - load);
        }
    }

    // For comparison: the table model alone over the last analysis (rebuild + every cell, every role).
    std::vector<double> modelMs;
    qsizetype answered = 0;
    {
        SADataSource model(*provider->analysis(), uiState->visibleColumns(), uiState);
        const QList<int> roles = model.roleNames().keys();
        for (int round = 0; round < measuredRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            model.rebuild(*provider->analysis(), uiState->visibleColumns());
            qsizetype touched = 0;
            for (int r = 0; r < model.rowCount(); ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    for (int role : roles)
                        touched += model.data(model.index(r, c), role).isValid() ? 1 : 0;
            modelMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (touched == 0)
                qFatal("the model answered no cell");
            answered = touched;
        }
    }

    const Figures load = figuresOf(loadMs);
    const Figures table = figuresOf(tableMs);
    const Figures draw = figuresOf(drawMs);
    const Figures model = figuresOf(modelMs);
    std::printf("load (loadAnalysis -> holder's changed() with isLoading false), %d rounds: median %.1f ms, min %.1f, "
                "max %.1f\n",
        measuredRounds, load.median, load.min, load.max);
    std::printf("tap to table drawn (loadAnalysis -> first frameSwapped with the grid populated), %d rounds: median "
                "%.1f ms, min %.1f, max %.1f\n",
        measuredRounds, table.median, table.min, table.max);
    std::printf("of which drawing after the load: median %.1f ms, min %.1f, max %.1f\n", draw.median, draw.min,
        draw.max);
    std::printf("table model alone (rebuild + data() of every cell for every role, %lld valid answers), %d rounds: "
                "median %.2f ms, min %.2f, max %.2f\n",
        qlonglong(answered), measuredRounds, model.median, model.min, model.max);
    std::printf("verse_tap_to_table_ms=%.1f load_ms=%.1f analysis_mb=%.1f\n", table.median, load.median, analysisMb);
    std::fflush(stdout);

    view.close();
    QMetaObject::invokeMethod(&serverHome, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
