#pragma once

// The real desktop analysis display in a 1280x800 view, as the verse and table benchmarks show it.

#include "bench_support.h"

#include "shell/reader_font.h"
#include "shell/render_choice.h"
#include "state/cookie_store.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <cstdio>

namespace bench {

// Warnings and errors only: the content layer's console lines stay out of the figures.
inline void keepWarningsOnly(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Before the application: the offscreen platform with the single-thread render loop, unless the
// environment names others, so a frame is polished, rendered and swapped on the GUI thread.
inline void useOffscreenBasicLoop()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
}

// Before the application: a real window where a display is there, else the offscreen platform,
// unless the environment names one.
inline void useDisplayOrOffscreen()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After the application: the reader's font, style and renderer, preferences in memory only, console
// lines dropped. Returns what the renderer's choice says of itself.
inline QString prepareViewBenchmark()
{
    ReaderFont::apply(); // as the reader does, before anything reads the font database
    const QString renderer = RenderChoice::apply();
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    CookieStore::instance().useStorageForTests(QString());
    qInstallMessageHandler(keepWarningsOnly);
    return renderer;
}

// The first item named `name` in the tree below `item` (itself included), or nullptr.
inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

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
