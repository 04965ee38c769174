// Time from a verse tap to the analysis table drawn, over HTTP and from a folder site, each beside
// its floor measured in the same run.
//
// A synthetic site (<tmp>/books/data/books/<Book>/analysis.json of ~75 MB, a small slokas.json and
// books.json) is served by python's http.server (bound to 127.0.0.1) and read as a folder. The
// desktop analysis view (AnalysisDisplay, which holds the table) is shown in a 1280x800 QQuickView on
// the offscreen platform with the basic (single-thread) render loop, so a frame is polished,
// rendered and swapped on this thread. Each round, interleaved:
//   http floor:   a plain GET of analysis.json over one socket into a reused buffer + a simdjson DOM
//                 parse of the same bytes (parser reused);
//   http tap:     what a tap on a verse does (the verse chosen, AnalysisProvider::loadAnalysis with the
//                 site over HTTP, the selection marked) -> the first frameSwapped
//                 after the load ended in which the grid has its rows and columns and has created
//                 its visible cells;
//   folder floor: read() of the file into a reused buffer + the same parse;
//   folder tap:   the same tap with the site as a folder.
// Deferred deletions are processed between taps. One warm-up round first (it also compiles the
// table's QML), then the measured rounds; medians of those.
//
// Also printed: the peak resident growth of each tap (clear_refs + VmHWM), beside the file size.
//
// Last line: verse_open_http_vs_floor=<x> verse_open_folder_vs_floor=<x>

#include "synthetic_documents.h"

#include <QCoroTask>

#include "content/api_client.h"
#include "content/content_settings.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "analysis_view.h"

namespace {
using namespace bench;

constexpr double mb = 1024.0 * 1024.0;
using namespace SyntheticDocuments;

constexpr int measuredRounds = 9;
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
bool gridPopulated(QQuickItem* root, int expectedRows, int expectedColumns)
{
    QQuickItem* grid = findGrid(root);
    if (!grid)
        return false;
    auto* content = grid->property("contentItem").value<QQuickItem*>();
    const int cells = content ? int(content->childItems().size()) : 0;
    return grid->property("rows").toInt() == expectedRows && grid->property("columns").toInt() == expectedColumns
        && cells > 0;
}

// The floors: the plain transfer (or read) into a reused buffer, then a parse of the same bytes.
class Floor {
public:
    explicit Floor(qsizetype fileSize) { _buffer.resize(fileSize + 1024 * 1024 + simdjson::SIMDJSON_PADDING); }

    // GET over one socket, whole answer read; returns the body's size.
    size_t transfer(quint16 port, const QByteArray& path)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("floor: cannot connect");
        const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.constData(), size_t(request.size()), 0) != request.size())
            qFatal("floor: cannot send");
        size_t got = 0;
        for (;;) {
            const ssize_t n = ::recv(fd, _buffer.data() + got, size_t(_buffer.size()) - got - simdjson::SIMDJSON_PADDING, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ::close(fd);
        const qsizetype headerEnd = QByteArrayView(_buffer.constData(), qsizetype(got)).indexOf("\r\n\r\n");
        if (headerEnd < 0)
            qFatal("floor: no answer");
        _bodyAt = size_t(headerEnd) + 4;
        return got - _bodyAt;
    }

    size_t read(const QString& file)
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        size_t got = 0;
        for (ssize_t n; (n = ::read(fd, _buffer.data() + got, size_t(_buffer.size()) - got - simdjson::SIMDJSON_PADDING)) > 0;)
            got += size_t(n);
        ::close(fd);
        _bodyAt = 0;
        return got;
    }

    void parse(size_t size)
    {
        simdjson::dom::element root;
        if (_parser.parse(_buffer.constData() + _bodyAt, size, false).get(root) != simdjson::SUCCESS
            || !root.is_array())
            qFatal("floor: the document did not parse");
    }

private:
    QByteArray _buffer;
    size_t _bodyAt = 0;
    simdjson::dom::parser _parser;
};

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenBasicLoop();
    QGuiApplication app(argc, argv);
    prepareViewBenchmark();

    QTemporaryDir site;
    if (!site.isValid())
        qFatal("no temporary folder");
    const QString booksFolder = site.path() + QStringLiteral("/books/data/books");
    const QString analysisFile = booksFolder + QLatin1Char('/') + bookName + QStringLiteral("/analysis.json");
    qsizetype analysisBytes = 0;
    {
        const QByteArray analysis = makeAnalysis(33);
        analysisBytes = analysis.size();
        writeFile(analysisFile, analysis);
    }
    writeFile(booksFolder + QLatin1Char('/') + bookName + QStringLiteral("/slokas.json"), makeSlokas(19, 21));
    writeFile(booksFolder + QStringLiteral("/books.json"), booksJson());
    const double analysisMb = double(analysisBytes) / mb;

    // python's http.server as the site over HTTP.
    const quint16 port = freePort();
    QProcess server;
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("python3"),
        { QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--directory"), site.path(), QString::number(port) });
    if (!server.waitForStarted(10000))
        qFatal("python3 -m http.server did not start");
    if (!spinUntil(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(200);
            },
            10000))
        qFatal("python3 -m http.server does not answer on port %d", port);
    const QString httpOrigin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    std::printf("analysis.json: %.1f MB (%lld bytes), %d word objects; platform %s, render loop %s; http server: "
                "python3 -m http.server on port %d\n",
        analysisMb, qlonglong(analysisBytes), chapters * versesPerChapter * wordsPerVerse,
        qPrintable(QGuiApplication::platformName()), qgetenv("QSG_RENDER_LOOP").constData(), port);

    ContentSettings settings;
    settings.siteOrigin = httpOrigin;
    settings.requestTimeoutMs = 120000;
    settings.requestDeadlineMs = 600000;
    // BENCH_HOLD_MS=0 gives a large document's memory back at once after every load (each tap then
    // starts from fresh memory); by default it is held as the reader holds it.
    if (const QByteArray hold = qgetenv("BENCH_HOLD_MS"); !hold.isEmpty())
        settings.largeMemoryHoldMs = hold.toInt();
    std::printf("memory of a large document held for %d ms after its load\n", settings.largeMemoryHoldMs);
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.bootstrap();
    ApiClient* client = registry.apiClient();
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

    // Memory of one load from fresh (the kept memory given back first): the peak growth beside the
    // file's size. The reader holds the body in one buffer and the parser's own buffers.
    for (const QString& origin : { site.path(), httpOrigin }) {
        client->setSiteOrigin(origin);
        client->memory().release();
        const bool peakReset = resetPeak();
        const qint64 rssBefore = statusKb("VmRSS:");
        provider->loadAnalysis(bookName, QString(), QString(), chapterOnShow, QStringLiteral("1"));
        if (!spinUntil([&] { return !provider->isLoading(); }, 120000) || !provider->analysis())
            qFatal("the analysis did not load");
        std::printf("one load from fresh memory (%s): peak resident growth %.1f MB for a %.1f MB file (%s)\n",
            origin == httpOrigin ? "http" : "folder", peakReset ? double(statusKb("VmHWM:") - rssBefore) / 1024.0 : -1.0,
            analysisMb, peakReset ? "clear_refs + VmHWM" : "no peak reset: growth since start");
    }

    QQuickView view;
    int frames = 0;
    showAnalysisDisplay(view, frames);
    if (!spinUntil([&] { return frames > 0; }, 30000))
        qFatal("the view drew no frame");

    const int expectedRows = int(uiState->visibleColumns().size());
    const int expectedColumns = wordsPerVerse + 1;
    int taps = 0;

    // One tap: loadAnalysis -> the first frame with the grid populated. Returns ms; `growthMb` gets
    // the peak resident growth during it.
    auto tap = [&](const QString& origin, double* growthMb, double* loadMs) {
        client->setSiteOrigin(origin);
        const QString slokano = QString::number(1 + taps++ % versesPerChapter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        qint64 loadEndNs = -1;
        qint64 drawnNs = -1;
        const auto ended = QObject::connect(provider, &AnalysisProvider::changed, [&] {
            if (loadEndNs < 0 && !provider->isLoading())
                loadEndNs = timer.nsecsElapsed();
        });
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
            if (loadEndNs >= 0 && drawnNs < 0 && gridPopulated(view.rootObject(), expectedRows, expectedColumns))
                drawnNs = timer.nsecsElapsed();
        });
        const bool peakReset = resetPeak();
        const qint64 rssBefore = statusKb("VmRSS:");
        timer.start();
        // What a tap on a verse in the list does, in one go: the verse chosen, its load started.
        location->setCurrentSlokaNo(slokano);
        provider->loadAnalysis(bookName, QString(), QString(), chapterOnShow, slokano);
        uiState->selectSloka(slokano);
        const bool done = spinUntil([&] { return drawnNs >= 0; }, 120000);
        QObject::disconnect(ended);
        QObject::disconnect(swapped);
        if (!done)
            qFatal("the table was not drawn (load ended: %s)", loadEndNs >= 0 ? "yes" : "no");
        const auto& kept = provider->analysis();
        if (!kept || kept->size() != wordsPerVerse)
            qFatal("the analysis holds %lld words, not %d", kept ? qlonglong(kept->size()) : -1LL, wordsPerVerse);
        *growthMb = peakReset ? double(statusKb("VmHWM:") - rssBefore) / 1024.0 : -1;
        *loadMs = double(loadEndNs) / 1e6;
        return double(drawnNs) / 1e6;
    };

    Floor floor(analysisBytes);
    const QByteArray analysisPath = "/books/data/books/" + bookName.toUtf8() + "/analysis.json";
    auto floorOf = [&](auto transfer) {
        QElapsedTimer timer;
        timer.start();
        const size_t size = transfer();
        if (qsizetype(size) != analysisBytes)
            qFatal("floor: %zu bytes, not %lld", size, qlonglong(analysisBytes));
        floor.parse(size);
        return double(timer.nsecsElapsed()) / 1e6;
    };

    // The content client alone (fetch, validate, filter, convert the verse's words), no holder, no view.
    auto clientAlone = [&](const QString& origin) {
        client->setSiteOrigin(origin);
        QElapsedTimer timer;
        timer.start();
        const AnalysisList words = QCoro::waitFor(
            client->getSlokaAnalysisFromLocal(bookName, QString(), QString(), chapterOnShow, QStringLiteral("7")));
        if (words.size() != wordsPerVerse)
            qFatal("the client gave %lld words", qlonglong(words.size()));
        return double(timer.nsecsElapsed()) / 1e6;
    };

    std::vector<double> httpFloor, httpTap, httpLoad, httpClient, folderFloor, folderTap, folderLoad, folderClient;
    for (int round = 0; round <= measuredRounds; ++round) {
        double httpGrowth = 0, folderGrowth = 0, hl = 0, fl = 0;
        const double hf = floorOf([&] { return floor.transfer(port, analysisPath); });
        const double ht = tap(httpOrigin, &httpGrowth, &hl);
        const double ff = floorOf([&] { return floor.read(analysisFile); });
        const double ft = tap(site.path(), &folderGrowth, &fl);
        const double hc = clientAlone(httpOrigin);
        const double fc = clientAlone(site.path());
        std::printf("%s %d: http floor %.1f ms, tap to table %.1f ms (load %.1f, client alone %.1f, peak +%.1f MB) | "
                    "folder floor %.1f ms, tap to table %.1f ms (load %.1f, client alone %.1f, peak +%.1f MB)\n",
            round == 0 ? "warm-up round" : "round", round, hf, ht, hl, hc, httpGrowth, ff, ft, fl, fc, folderGrowth);
        if (round > 0) {
            httpFloor.push_back(hf);
            httpTap.push_back(ht);
            httpLoad.push_back(hl);
            httpClient.push_back(hc);
            folderClient.push_back(fc);
            folderFloor.push_back(ff);
            folderTap.push_back(ft);
            folderLoad.push_back(fl);
        }
    }

    const double httpRatio = median(httpTap) / median(httpFloor);
    const double folderRatio = median(folderTap) / median(folderFloor);
    std::printf("over HTTP, %d rounds: tap to table median %.1f ms (load ended %.1f ms; client alone %.1f ms); floor "
                "(plain GET + simdjson parse) median %.1f ms\n",
        measuredRounds, median(httpTap), median(httpLoad), median(httpClient), median(httpFloor));
    std::printf("folder site, %d rounds: tap to table median %.1f ms (load ended %.1f ms; client alone %.1f ms); floor "
                "(read() + simdjson parse) median %.1f ms\n",
        measuredRounds, median(folderTap), median(folderLoad), median(folderClient), median(folderFloor));
    std::printf("verse_open_http_vs_floor=%.2f verse_open_folder_vs_floor=%.2f\n", httpRatio, folderRatio);
    std::fflush(stdout);

    view.close();
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
