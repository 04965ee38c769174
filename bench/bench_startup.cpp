// Cold start to the first frame: the reader against a bare Qt Quick Material window.
//
// Each round starts two processes, interleaved: the reader (QUILLORAS_FIRST_FRAME_PROBE=1 makes it
// print "first_frame" on its first swapped frame and quit) and this program in --bare mode (an
// ApplicationWindow of the same size and style, nothing else, printing the same line). Both run on
// the offscreen platform with the basic render loop; the time is from QProcess::start to the line
// arriving, so it covers loading the executable and its libraries too.
//
// Usage: bench_startup [path/to/quilloras] [rounds]
// Last line: startup_first_frame_ms=<median> bare_window_ms=<median> startup_vs_bare=<ratio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "shell/first_frame_probe.h"

namespace {
using namespace bench;

int bareWindow(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
ApplicationWindow { width: 1280; height: 800; visible: true; title: "bare"; font.family: "Noto Sans" })");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    FirstFrameProbe::attach(window);
    return QGuiApplication::exec();
}

// Milliseconds from start to the "first_frame" line; negative when the program failed.
double timeToFirstFrame(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("basic"));
    env.insert(QStringLiteral("QUILLORAS_FIRST_FRAME_PROBE"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains("first_frame\n")) {
        if (!process.waitForReadyRead(20000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        out += process.readAllStandardOutput();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(20000);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return bareWindow(argc, argv);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QString reader = argc > 1 ? QString::fromLocal8Bit(argv[1])
                              : QFileInfo(self).dir().filePath(QStringLiteral("../quilloras"));
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 9;
    if (!QFileInfo(reader).isExecutable()) {
        std::fprintf(stderr, "No reader at %s\n", qPrintable(reader));
        return 2;
    }
    reader = QFileInfo(reader).absoluteFilePath();

    // One unmeasured start of each first, so both find their files in the page cache.
    timeToFirstFrame(reader, {});
    timeToFirstFrame(self, { QStringLiteral("--bare") });

    std::vector<double> readerMs, bareMs;
    for (int round = 0; round < rounds; ++round) {
        const double r = timeToFirstFrame(reader, {});
        const double b = timeToFirstFrame(self, { QStringLiteral("--bare") });
        if (r < 0 || b < 0) {
            std::fprintf(stderr, "A start failed (reader %.1f ms, bare %.1f ms)\n", r, b);
            return 1;
        }
        readerMs.push_back(r);
        bareMs.push_back(b);
        std::printf("round %d: reader %.1f ms, bare window %.1f ms\n", round + 1, r, b);
    }
    const double readerMedian = median(readerMs);
    const double bareMedian = median(bareMs);
    std::printf("startup_first_frame_ms=%.1f bare_window_ms=%.1f startup_vs_bare=%.2f\n", readerMedian, bareMedian,
        readerMedian / bareMedian);
    return 0;
}
