#pragma once

// The real desktop analysis display in a 1280x800 view, as the verse and table benchmarks show it.

#include "bench_support.h"

#include <QQmlEngine>
#include <QQuickView>
#include <cstdio>

namespace bench {

// Loads the display into `view` and shows it; `frames` counts every swapped frame from then on.
inline void showAnalysisDisplay(QQuickView& view, int& frames)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/Quilloras/qml/desktop/AnalysisDisplay.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        qFatal("the analysis view did not load");
    }
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    view.show();
}

} // namespace bench
