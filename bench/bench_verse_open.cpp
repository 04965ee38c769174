// What a reader waits for when opening verses: from a tap, through the view's own handler, to the
// new verse's table drawn, in the reader's own window (Main.qml), beside floors measured in the
// same run.
//
// The window is a real one when a display is there (e.g. Xvfb :99 with DISPLAY=:99: the xcb
// platform with the renderer the reader chooses, the software one on a machine without a graphics
// device, OpenGL and its threaded loop with one); without one it is the offscreen platform
// (software renderer), and the first line says so.
//
// A synthetic site (<tmp>/books/data/books/Bench/analysis.json of ~75 MB, a slokas.json and
// books.json) is served by python's http.server (bound to 127.0.0.1) and read as a folder.
//
// "Drawn" is told by the table's own rows: the frame counted is the first one swapped after a scene
// graph synchronisation in which the grid was shown and its model held the new verse (its
// "anvaya_no" row reads "<verse>.1" in the first word's column), so the old verse's table, which the
// grid keeps while the new one loads, never counts, nor a frame in which the grid, already given the
// new verse, is still hidden.
//
// Measured, each beside its floor:
// - cold: a fresh reader process per tap (window shown, chapter open), a click on a verse row of the
//   verse panel; floor: a fresh process reading the file into fresh memory and parsing it with a
//   fresh parser. Also the longest gap between frames during that load, while a small probe
//   animation keeps the window drawing (as a progress indicator or the panel's animation would);
//   only frames the interface thread synchronised count (one the render thread draws alone, for an
//   animation of its own, can come while the interface thread is held up).
// - first open: the document changed since it was read (its time set anew), key Down (the next
//   verse); floor: the file read (or a plain GET over one socket) into a reused buffer and parsed.
// - next verse: key Down over a kept document; floors: a frame after a trivial change, one stat of
//   the file, one conditional GET answered 304 over one socket.
// - after a pause (BENCH_PAUSE_S, default 60 s, a sleeping wait): key Down, with the same floors.
//
// The waits sleep (bench_support.h); times are taken where things happen: the tap just before the
// handler runs, the frame where it is swapped.
//
// Last line: verse_next_ms=... verse_open_http_vs_floor=... verse_open_folder_vs_floor=...
//            verse_open_after_pause_ms=... load_max_frame_gap_ms=...

#include "synthetic_documents.h"

#include "analysis_view.h"
#include "bench_support.h"
#include "content/api_client.h"
#include "content/content_settings.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {
using namespace bench;
using namespace SyntheticDocuments;

const QString bookName = QStringLiteral("Bench");
const QString chapterOnShow = QStringLiteral("20");
const QByteArray analysisPath = "/books/data/books/Bench/analysis.json";

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray booksJson()
{
    QByteArray chaptersText;
    for (int c = 1; c <= chapters; ++c)
        chaptersText += (c > 1 ? ",\"" : "\"") + QByteArray::number(c) + "\"";
    return "[{\"book\":\"" + bookName.toUtf8() + "\",\"part1\":[{\"part\":\"\",\"part2\":[{\"part\":\"\",\"chapters\":["
        + chaptersText + "]}]}]}]\n";
}

// Sets the file's modification time to `secondsAgo` before now (whole seconds, as HTTP dates are).
void setModified(const QString& file, qint64 secondsAgo)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() - secondsAgo;
    const timeval times[2] = { { time_t(when), 0 }, { time_t(when), 0 } };
    if (::utimes(QFile::encodeName(file).constData(), times) != 0)
        qFatal("cannot set the time of %s", qPrintable(file));
}

// The plain ways to the bytes: read() or one GET over a socket into a buffer, and one parse.
class Floor {
public:
    explicit Floor(qsizetype bytes) { _buffer.resize(bytes + 1024 * 1024 + simdjson::SIMDJSON_PADDING); }

    // GET over one socket, whole answer read; returns the status, `bodyBytes` the body's size.
    int get(quint16 port, const QByteArray& path, const QByteArray& extraHeaders, size_t* bodyBytes)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("floor: cannot connect");
        const QByteArray request
            = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n";
        if (::send(fd, request.constData(), size_t(request.size()), 0) != request.size())
            qFatal("floor: cannot send");
        size_t got = 0;
        for (;;) {
            const ssize_t n
                = ::recv(fd, _buffer.data() + got, size_t(_buffer.size()) - got - simdjson::SIMDJSON_PADDING, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ::close(fd);
        const QByteArrayView answer(_buffer.constData(), qsizetype(got));
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (headerEnd < 0 || got < 12)
            qFatal("floor: no answer");
        _bodyAt = size_t(headerEnd) + 4;
        *bodyBytes = got - _bodyAt;
        return QByteArray(_buffer.constData() + 9, 3).toInt();
    }

    size_t read(const QString& file)
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        size_t got = 0;
        for (ssize_t n;
             (n = ::read(fd, _buffer.data() + got, size_t(_buffer.size()) - got - simdjson::SIMDJSON_PADDING)) > 0;)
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

// The cold floor, in a process of its own: the file into fresh memory, a fresh parser.
double coldFloor(const QString& how, const QString& file, quint16 port, qsizetype bytes)
{
    const qint64 start = nowNs();
    Floor floor(bytes);
    size_t size = 0;
    if (how == QLatin1String("http")) {
        if (floor.get(port, analysisPath, {}, &size) != 200)
            qFatal("cold floor: no 200");
    } else {
        size = floor.read(file);
    }
    floor.parse(size);
    return double(nowNs() - start) / 1e6;
}

// The reader's window and what tells its frames apart.
class Reader {
public:
    Reader(ServiceRegistry& registry)
        : _registry(registry)
    {
        _engine.addImportPath(QStringLiteral("qrc:/"));
        _engine.setInitialProperties({ { QStringLiteral("width"), 1280 }, { QStringLiteral("height"), 800 } });
        _engine.load(QUrl(QStringLiteral("qrc:/Quilloras/qml/Main.qml")));
        if (_engine.rootObjects().isEmpty())
            qFatal("the reader's window did not load");
        _window = qobject_cast<QQuickWindow*>(_engine.rootObjects().constFirst());
        // Direct: on the render thread with the threaded loop, while the interface thread waits.
        QObject::connect(
            _window, &QQuickWindow::beforeSynchronizing, _window, [this] { _onSync(); }, Qt::DirectConnection);
        QObject::connect(
            _window, &QQuickWindow::frameSwapped, _window, [this] { _onSwapped(); }, Qt::DirectConnection);

        // The probe: a small square turning while a load is watched, so that frames keep coming.
        QQmlComponent probe(&_engine);
        probe.setData("import QtQuick\nRectangle { width: 6; height: 6; color: \"#888\"; z: 1000\n"
                      "  property alias running: spin.running\n"
                      "  NumberAnimation on rotation { id: spin; from: 0; to: 360; duration: 1000; "
                      "loops: Animation.Infinite; running: false } }\n",
            QUrl());
        _probe = qobject_cast<QQuickItem*>(probe.create());
        if (!_probe)
            qFatal("the probe did not load");
        _probe->setParentItem(_window->contentItem());
        _window->show();
        _window->requestActivate();
        if (!spinUntil([&] { return _swaps.load() > 0; }, 30000))
            qFatal("the window drew no frame");
        spinUntil([&] { return _window->isActive(); }, 5000);
    }

    QQuickWindow* window() const { return _window; }

    // The chapter on show and the verse panel expanded, as before a tap; then the window at rest.
    void openChapter()
    {
        CurrentLocation* location = _registry.location();
        UIStateProvider* ui = _registry.uiState();
        location->setCurrentBook(bookName);
        location->setCurrentPart(QString());
        location->setCurrentSection(QString());
        location->setCurrentChapter(chapterOnShow);
        ui->selectChapter(chapterOnShow);
        ui->setIsRightCollapsed(false);
        ShlokaProvider* verses = _registry.shlokaProvider();
        verses->loadShlokas(bookName, QString(), QString(), chapterOnShow);
        if (!spinUntil([&] { return !verses->isLoading() && verses->hasShlokas(); }, 60000))
            qFatal("the verses of the chapter did not load");
        settle();
    }

    // Waits until no frame has come for 300 ms.
    void settle()
    {
        int seen = -1;
        while (seen != _swaps.load()) {
            seen = _swaps.load();
            pauseFor(300);
        }
    }

    struct Tap {
        double ms = -1; // tap to the new verse's table drawn
        double maxGapMs = -1; // the longest time without a frame from the tap to 200 ms after it was drawn
        double maxGapEndMs = -1; // when that gap ended, from the tap
    };

    // Runs `tap` (which starts the verse's load through a view's handler) and waits for `verse`'s
    // table to be drawn.
    template <typename Action> Tap time(int verse, bool watchFrames, Action tap)
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _expected = QStringLiteral("%1.1").arg(verse);
        {
            std::lock_guard lock(_mutex);
            _swapTimes.clear();
        }
        _newSynced = false;
        _drawnNs = -1;
        _watching = true;
        if (watchFrames)
            _probe->setProperty("running", true);
        const qint64 tapNs = nowNs();
        _tapNs = tapNs;
        tap();
        if (!spinUntil([&] { return _drawnNs.load() >= 0; }, 300000))
            qFatal("the table of verse %d was not drawn", verse);
        Tap result;
        result.ms = double(_drawnNs.load() - tapNs) / 1e6;
        if (watchFrames) {
            pauseFor(200);
            _probe->setProperty("running", false);
            std::lock_guard lock(_mutex);
            qint64 last = tapNs;
            qint64 gap = 0;
            const qint64 end = _drawnNs.load() + 200 * 1000000LL;
            qint64 gapEnd = tapNs;
            for (qint64 at : _swapTimes) {
                if (at > end)
                    break;
                if (at - last > gap) {
                    gap = at - last;
                    gapEnd = at;
                }
                last = at;
            }
            result.maxGapMs = double(gap) / 1e6;
            result.maxGapEndMs = double(gapEnd - tapNs) / 1e6;
        }
        _watching = false;
        return result;
    }

    // Key Down in the window: the reader's own shortcut opens the next verse of the chapter.
    void keyDown() { QTest::keyClick(_window, Qt::Key_Down); }

    // A click on the verse's row in the verse panel.
    void clickVerse(int verse)
    {
        QQuickItem* row = findItem(_window->contentItem(), QStringLiteral("verse_%1").arg(verse));
        if (!row || !row->isVisible())
            qFatal("verse %d is not in the verse panel", verse);
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(_window, Qt::LeftButton, {}, centre.toPoint());
    }

    // A frame after a trivial change (the probe's colour): the floor of anything on screen.
    double frameAfterChange()
    {
        settle();
        const int before = _swaps.load();
        const qint64 start = nowNs();
        const QColor now = _probe->property("color").value<QColor>();
        _probe->setProperty("color", now == QColor("#777777") ? QColor("#888888") : QColor("#777777"));
        std::atomic<qint64>* at = &_lastSwapNs;
        if (!spinUntil([&] { return _swaps.load() > before; }, 10000))
            qFatal("no frame after a change");
        return double(at->load() - start) / 1e6;
    }

private:
    void _onSync()
    {
        _synced = true;
        if (!_watching || _newSynced)
            return;
        if (!_model) {
            _grid = findItem(_window->contentItem(), QStringLiteral("analysisGrid"));
            _model = _grid ? _grid->property("model").value<QAbstractItemModel*>() : nullptr;
            if (!_model)
                return;
        }
        // The model takes the new verse before the view shows it: a frame with the table still
        // hidden does not count.
        if (!_grid->isVisible())
            return;
        for (int row = 0; row < _model->rowCount(); ++row) {
            if (_model->data(_model->index(row, 0)).toString() == QLatin1String("anvaya_no")) {
                _newSynced = _model->columnCount() > 1 && _model->data(_model->index(row, 1)).toString() == _expected;
                return;
            }
        }
    }

    void _onSwapped()
    {
        const qint64 at = nowNs();
        _lastSwapNs = at;
        ++_swaps;
        // A frame the render thread draws alone (an animation run there, as the progress
        // indicator's) can come while the interface thread is held up: only frames that the
        // interface thread synchronised count as frames of the window.
        const bool synced = _synced.exchange(false);
        if (!_watching)
            return;
        if (synced) {
            std::lock_guard lock(_mutex);
            _swapTimes.push_back(at);
        }
        if (_newSynced && _drawnNs.load() < 0)
            _drawnNs = at;
    }

    ServiceRegistry& _registry;
    QQmlApplicationEngine _engine;
    QQuickWindow* _window = nullptr;
    QQuickItem* _probe = nullptr;
    QQuickItem* _grid = nullptr;
    QAbstractItemModel* _model = nullptr;
    QString _expected;
    std::atomic<int> _swaps { 0 };
    std::atomic<qint64> _lastSwapNs { 0 };
    std::atomic<bool> _watching { false };
    std::atomic<bool> _newSynced { false };
    std::atomic<bool> _synced { false };
    std::atomic<qint64> _drawnNs { -1 };
    std::atomic<qint64> _tapNs { 0 };
    std::mutex _mutex;
    std::vector<qint64> _swapTimes;
};

ServiceRegistry& startRegistry(const QString& origin)
{
    ContentSettings settings;
    settings.siteOrigin = origin;
    settings.requestTimeoutMs = 120000;
    settings.requestDeadlineMs = 600000;
    ServiceRegistry::resetForTests(settings);
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.bootstrap();
    return registry;
}

QString describeWindow(QQuickWindow* window)
{
    const auto api = window->rendererInterface()->graphicsApi();
    const char* apiName = api == QSGRendererInterface::OpenGL ? "OpenGL"
        : api == QSGRendererInterface::Software               ? "software"
                                                              : "other";
    const QByteArray loop = qgetenv("QSG_RENDER_LOOP");
    return QStringLiteral("platform %1 (%2), renderer %3, render loop %4")
        .arg(QGuiApplication::platformName(),
            QGuiApplication::platformName() == QLatin1String("offscreen")
                ? QStringLiteral("no display: not a real window")
                : QStringLiteral("a real window"),
            QString::fromLatin1(apiName),
            loop.isEmpty() ? QStringLiteral("Qt's default for the platform") : QString::fromLatin1(loop));
}

// A child process: one cold tap (or its floor); prints one line of figures.
int coldChild(const QStringList& args)
{
    const QString what = args.value(0); // "tap" or "floor"
    const QString how = args.value(1); // "folder" or "http"
    const QString site = args.value(2);
    const quint16 port = quint16(args.value(3).toUInt());
    const QString file = site + QString::fromLatin1(analysisPath);
    if (what == QLatin1String("floor")) {
        std::printf("cold_floor_ms=%.1f\n", coldFloor(how, file, port, QFileInfo(file).size()));
        return 0;
    }
    ServiceRegistry& registry
        = startRegistry(how == QLatin1String("http") ? QStringLiteral("http://127.0.0.1:%1").arg(port) : site);
    Reader reader(registry);
    reader.openChapter();
    const int verse = 2; // a row the panel shows without scrolling
    const Reader::Tap tap = reader.time(verse, true, [&] { reader.clickVerse(verse); });
    std::printf("cold_tap_ms=%.1f max_gap_ms=%.1f max_gap_end_ms=%.1f\n", tap.ms, tap.maxGapMs, tap.maxGapEndMs);
    return 0;
}

double figure(const QByteArray& output, const QByteArray& key)
{
    const qsizetype at = output.indexOf(key + "=");
    if (at < 0)
        return -1;
    return output.mid(at + key.size() + 1).split(' ').value(0).split('\n').value(0).toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    useDisplayOrOffscreen();
    QGuiApplication app(argc, argv);
    const QString renderer = prepareViewBenchmark();

    std::setvbuf(stdout, nullptr, _IOLBF, 0); // every line out at once, also before a failure
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--cold"))
        return coldChild(args.mid(1));

    QTemporaryDir site;
    if (!site.isValid())
        qFatal("no temporary folder");
    const QString booksFolder = site.path() + QStringLiteral("/books/data/books");
    const QString analysisFile = site.path() + QString::fromLatin1(analysisPath);
    qsizetype analysisBytes = 0;
    {
        const QByteArray analysis = makeAnalysis(33);
        analysisBytes = analysis.size();
        writeFile(analysisFile, analysis);
    }
    writeFile(booksFolder + QLatin1Char('/') + bookName + QStringLiteral("/slokas.json"), makeSlokas(19, 21));
    writeFile(booksFolder + QStringLiteral("/books.json"), booksJson());
    qint64 secondsAgo = 7200;
    setModified(analysisFile, secondsAgo);

    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    const quint16 port = probe.serverPort();
    probe.close();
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
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(200);
            },
            10000))
        qFatal("python3 -m http.server does not answer on port %d", port);
    const QString httpOrigin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const int rounds
        = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 7;
    const int coldRounds
        = qEnvironmentVariableIsSet("BENCH_COLD_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_COLD_ROUNDS") : 3;
    const int pauseS = qEnvironmentVariableIsSet("BENCH_PAUSE_S") ? qEnvironmentVariableIntValue("BENCH_PAUSE_S") : 60;

    // Cold: fresh processes, interleaved with their floors.
    std::vector<double> coldFloor[2], coldTap[2], coldGap[2], coldGapEnd[2];
    const char* const hows[2] = { "folder", "http" };
    for (int round = 0; round < coldRounds; ++round) {
        for (int h = 0; h < 2; ++h) {
            for (const char* what : { "floor", "tap" }) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--cold"), QString::fromLatin1(what), QString::fromLatin1(hows[h]), site.path(),
                        QString::number(port) });
                if (!child.waitForFinished(600000) || child.exitCode() != 0)
                    qFatal("the cold %s (%s) failed: %s", what, hows[h], child.readAllStandardError().constData());
                const QByteArray out = child.readAllStandardOutput();
                if (qstrcmp(what, "floor") == 0) {
                    coldFloor[h].push_back(figure(out, "cold_floor_ms"));
                } else {
                    coldTap[h].push_back(figure(out, "cold_tap_ms"));
                    coldGap[h].push_back(figure(out, "max_gap_ms"));
                    coldGapEnd[h].push_back(figure(out, "max_gap_end_ms"));
                }
            }
            std::printf("cold %d %s: floor %.1f ms, tap to table %.1f ms, longest frame gap %.1f ms (ended %.1f ms "
                        "after the tap)\n",
                round, hows[h], coldFloor[h].back(), coldTap[h].back(), coldGap[h].back(), coldGapEnd[h].back());
            std::fflush(stdout);
        }
    }

    // The reader in this process.
    ServiceRegistry& registry = startRegistry(httpOrigin);
    ApiClient* client = registry.apiClient();
    Reader reader(registry);
    std::printf("window: %s (the reader's choice: %s)\n"
                "analysis.json: %.1f MB, %d word objects; http server: python3 -m http.server\n",
        qPrintable(describeWindow(reader.window())), qPrintable(renderer), double(analysisBytes) / (1024.0 * 1024.0),
        chapters * versesPerChapter * wordsPerVerse);
    reader.openChapter();

    Floor floor(analysisBytes);
    const QString origins[2] = { site.path(), httpOrigin };
    int verse = 1;
    auto nextVerse = [&] { // key Down stays at the last verse of the chapter
        if (++verse > versesPerChapter)
            qFatal("out of verses: fewer rounds (BENCH_ROUNDS) are needed");
        return verse;
    };
    // The first verse opened by a click, so that key Down goes on from it.
    client->setSiteOrigin(origins[0]);
    reader.time(verse, false, [&] { reader.clickVerse(verse); });
    registry.uiState()->setIsRightCollapsed(false);

    // First opens of a changed document, with their floors.
    std::vector<double> openFloor[2], openTap[2], openGap[2];
    for (int round = 0; round <= rounds; ++round) {
        for (int h = 0; h < 2; ++h) {
            client->setSiteOrigin(origins[h]);
            setModified(analysisFile, --secondsAgo);
            const qint64 start = nowNs();
            size_t size = 0;
            if (h == 1) {
                if (floor.get(port, analysisPath, {}, &size) != 200)
                    qFatal("floor: no 200");
            } else {
                size = floor.read(analysisFile);
            }
            floor.parse(size);
            const double floorMs = double(nowNs() - start) / 1e6;
            const Reader::Tap tap = reader.time(nextVerse(), true, [&] { reader.keyDown(); });
            std::printf("%s %d %s: floor %.1f ms, tap to table %.1f ms, longest frame gap %.1f ms\n",
                round == 0 ? "first open, warm-up" : "first open", round, hows[h], floorMs, tap.ms, tap.maxGapMs);
            if (round > 0) {
                openFloor[h].push_back(floorMs);
                openTap[h].push_back(tap.ms);
                openGap[h].push_back(tap.maxGapMs);
            }
        }
    }

    // Next verses of a kept document, with their floors.
    auto nextFloors = [&](int h, double* frameMs, double* checkMs) {
        *frameMs = reader.frameAfterChange();
        const qint64 start = nowNs();
        if (h == 1) {
            const QByteArray since = "If-Modified-Since: "
                + QLocale::c()
                      .toString(
                          QFileInfo(analysisFile).lastModified().toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                      .toLatin1()
                + " GMT\r\n";
            size_t size = 0;
            if (floor.get(port, analysisPath, since, &size) != 304)
                qFatal("floor: no 304");
        } else {
            struct stat info { };
            ::stat(QFile::encodeName(analysisFile).constData(), &info);
        }
        *checkMs = double(nowNs() - start) / 1e6;
    };
    std::vector<double> nextTap[2], nextFrame[2], nextCheck[2];
    for (int h = 0; h < 2; ++h) {
        client->setSiteOrigin(origins[h]);
        reader.time(nextVerse(), false, [&] { reader.keyDown(); }); // the document of this origin kept
        for (int round = 0; round < 2 * rounds + 1; ++round) {
            double frameMs = 0, checkMs = 0;
            nextFloors(h, &frameMs, &checkMs);
            const Reader::Tap tap = reader.time(nextVerse(), false, [&] { reader.keyDown(); });
            nextTap[h].push_back(tap.ms);
            nextFrame[h].push_back(frameMs);
            nextCheck[h].push_back(checkMs);
        }
        std::printf("next verse, %s, %zu taps: median %.1f ms (max %.1f); floors: a frame after a change %.1f ms, "
                    "%s %.2f ms\n",
            hows[h], nextTap[h].size(), median(nextTap[h]), *std::max_element(nextTap[h].begin(), nextTap[h].end()),
            median(nextFrame[h]), h == 1 ? "a 304 over one socket" : "one stat", median(nextCheck[h]));
    }
    std::printf("resident memory after the taps: %.1f MB (documents kept %.1f MB, limit %.1f MB)\n",
        double(statusKb("VmRSS:")) / 1024.0, double(client->documents().heldBytes()) / (1024.0 * 1024.0),
        double(client->documents().limitBytes()) / (1024.0 * 1024.0));
    std::fflush(stdout);

    // After a pause.
    std::vector<double> pauseTap, pauseFrame, pauseCheck;
    for (int h = 0; h < 2; ++h) {
        client->setSiteOrigin(origins[h]);
        reader.time(nextVerse(), false, [&] { reader.keyDown(); });
        pauseFor(pauseS * 1000);
        const Reader::Tap tap = reader.time(nextVerse(), false, [&] { reader.keyDown(); });
        double frameMs = 0, checkMs = 0;
        nextFloors(h, &frameMs, &checkMs);
        pauseTap.push_back(tap.ms);
        std::printf("after a pause of %d s, %s: tap to table %.1f ms; floors: a frame after a change %.1f ms, %s %.2f "
                    "ms; resident %.1f MB\n",
            pauseS, hows[h], tap.ms, frameMs, h == 1 ? "a 304 over one socket" : "one stat", checkMs,
            double(statusKb("VmRSS:")) / 1024.0);
        std::fflush(stdout);
    }

    auto maxOf = [](const std::vector<double>& values) {
        return values.empty() ? -1.0 : *std::max_element(values.begin(), values.end());
    };
    for (int h = 0; h < 2; ++h) {
        std::printf("%s: cold (fresh process, %d) tap median %.1f ms vs floor %.1f ms (%.2f); first open (%d) median "
                    "%.1f ms vs floor %.1f ms (%.2f); longest frame gap: cold %.1f ms, first open %.1f ms\n",
            hows[h], coldRounds, median(coldTap[h]), median(coldFloor[h]),
            median(coldFloor[h]) > 0 ? median(coldTap[h]) / median(coldFloor[h]) : -1.0, rounds, median(openTap[h]),
            median(openFloor[h]), median(openTap[h]) / median(openFloor[h]), maxOf(coldGap[h]), maxOf(openGap[h]));
    }
    const double verseNext = std::max(median(nextTap[0]), median(nextTap[1]));
    const double gap = std::max(maxOf(coldGap[0]), maxOf(coldGap[1]));
    std::printf("verse_next_ms=%.1f verse_open_http_vs_floor=%.2f verse_open_folder_vs_floor=%.2f "
                "verse_open_cold_http_vs_floor=%.2f verse_open_cold_folder_vs_floor=%.2f "
                "verse_open_after_pause_ms=%.1f load_max_frame_gap_ms=%.1f\n",
        verseNext, median(openTap[1]) / median(openFloor[1]), median(openTap[0]) / median(openFloor[0]),
        median(coldTap[1]) / median(coldFloor[1]), median(coldTap[0]) / median(coldFloor[0]), maxOf(pauseTap), gap);
    std::fflush(stdout);

    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
