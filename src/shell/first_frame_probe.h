#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <cstdio>

// Start-up measurement: prints "first_frame" on standard output when the window's first frame has
// been swapped, then ends the event loop. The reader does this when QUILLORAS_FIRST_FRAME_PROBE is
// set, and the start-up benchmark's bare window does the same, so both are timed to the same line.
// (Kept in this header: the core library does not link Qt Quick, the reader and the benchmark do.)
namespace FirstFrameProbe {
inline void attach(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fputs("first_frame\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}
}
