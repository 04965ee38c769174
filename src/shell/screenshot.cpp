/*
 * Drives the application through a short chain of loads, then saves the window as a PNG and quits.
 * start() connects the book, verse and analysis holders' changed signals to _advance, which moves
 * a Step state machine from books to verses to analysis to settle; at each step it either waits,
 * starts the next load, or starts the settle timer. The settle timer and the deadline timer both
 * end in _grab, which runs once, writes the image and exits with the code it reached. In a window
 * narrower than desktop width, or when the library has no books, the chapter and verse steps are
 * skipped.
 */
#include "shell/screenshot.h"

#include "content/console.h"
#include "shell/screen_type.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/book_provider.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QCoreApplication>
#include <QImage>

// The two single-shot timers share _grab as their end; whichever fires first wins, because _grab
// marks the run done and stops both.
Screenshot::Screenshot(QWindow* window, std::function<QImage()> grab, QString file, QObject* parent)
    : QObject(parent)
    , _window(window)
    , _grabImage(std::move(grab))
    , _file(std::move(file))
{
    _settle.setSingleShot(true);
    _settle.setInterval(600); // lets the panels' 200 ms animations and the first frames finish
    connect(&_settle, &QTimer::timeout, this, &Screenshot::_grab);
    // Whatever has not loaded by then is pictured as it stands.
    _deadline.setSingleShot(true);
    _deadline.setInterval(30000);
    connect(&_deadline, &QTimer::timeout, this, &Screenshot::_grab);
}

void Screenshot::start()
{
    auto& registry = ServiceRegistry::instance();
    // The desktop decision is taken once, from the width at start; a later resize does not change
    // the path. A null window gives false, so only the settle path is left.
    _desktop = _window && ScreenTypeHelper::isDesktopAt(_window->width(), registry.uiState()->textScale());
    connect(registry.bookProvider(), &BookProvider::changed, this, &Screenshot::_advance, Qt::QueuedConnection);
    connect(registry.shlokaProvider(), &ShlokaProvider::changed, this, &Screenshot::_advance, Qt::QueuedConnection);
    connect(registry.analysisProvider(), &AnalysisProvider::changed, this, &Screenshot::_advance, Qt::QueuedConnection);
    // Started before any load, so a load that never signals still ends the run after 30 seconds
    // with whatever is shown.
    _deadline.start();
    if (_keepsPlace)
        _step = Step::analysis; // the verse's loads have started already
    // Queued: a load that ends inside the call that started it must not run the next step in the
    // middle of the step that started it. The views start the book load after their first frame;
    // a library that is already loaded (or failed) is taken as it stands.
    _advance();
}

void Screenshot::_advance()
{
    auto& registry = ServiceRegistry::instance();
    // Each call checks only the current step, so a changed signal from a holder that the step does
    // not wait on just re-checks and usually returns.
    switch (_step) {
    case Step::books: {
        BookProvider* books = registry.bookProvider();
        if (books->isLoading()) {
            _sawBooksLoading = true;
            return;
        }
        // Before the first load starts, the provider is idle with no books and no error. Without
        // _sawBooksLoading that would look like a finished empty library and go to settle too
        // early. Once a load has been seen, an empty result with no error does go to settle.
        if (!_sawBooksLoading && !books->hasBooks() && !books->hasError())
            return; // the load has not started yet
        // A desktop-wide window with books opens a chapter next; a narrow window, a failed library
        // or an empty one goes straight to settle.
        if (_desktop && books->hasBooks()) {
            _step = Step::verses;
            _openFirstChapter();
        } else {
            _step = Step::settle;
            _settle.start();
        }
        return;
    }
    case Step::verses: {
        ShlokaProvider* verses = registry.shlokaProvider();
        if (verses->isLoading())
            return;
        if (verses->hasShlokas()) {
            _step = Step::analysis;
            _chooseFirstVerse();
        } else {
            _step = Step::settle;
            _settle.start();
        }
        return;
    }
    case Step::analysis:
        // The verse holder is checked too because, with keepPlace, the run starts at this step
        // while the verse list may still be loading.
        if (registry.analysisProvider()->isLoading() || registry.shlokaProvider()->isLoading())
            return;
        _step = Step::settle;
        _settle.start();
        return;
    // Later signals are ignored here, so a late change cannot restart the settle timer or reopen a
    // chapter.
    case Step::settle:
    case Step::done:
        return;
    }
}

void Screenshot::_openFirstChapter()
{
    auto& registry = ServiceRegistry::instance();
    const auto& books = registry.bookProvider()->books();
    // The first group with at least one chapter, in book order, is opened. A flat book stores
    // "null" for part and section, the value the location uses for an unnamed level.
    for (const Book& book : *books) {
        const bool flat = book.part1.size() == 1 && book.part1.first().part.isEmpty()
            && book.part1.first().part2.size() == 1 && book.part1.first().part2.first().part.isEmpty();
        for (const Part& part : book.part1) {
            for (const ChapterGroup& group : part.part2) {
                if (group.chapters.isEmpty())
                    continue;
                CurrentLocation* location = registry.location();
                location->setCurrentBook(book.book);
                location->setCurrentPart(flat ? QStringLiteral("null") : part.part);
                location->setCurrentSection(flat ? QStringLiteral("null") : group.part);
                location->setCurrentChapter(group.chapters.first());
                UIStateProvider* ui = registry.uiState();
                ui->setIsLeftCollapsed(true);
                // This load makes the verse holder signal changed, which brings _advance back at
                // the verses step.
                registry.shlokaProvider()->loadShlokas(location->currentBook(), location->currentPart(),
                    location->currentSection(), location->currentChapter());
                ui->selectChapter(group.chapters.first());
                ui->setIsRightCollapsed(false);
                return;
            }
        }
    }
    // No book has any chapter, so there is nothing to open.
    _step = Step::settle;
    _settle.start();
}

void Screenshot::_chooseFirstVerse()
{
    auto& registry = ServiceRegistry::instance();
    // Called only after hasShlokas() returned true, so the list is not empty; the collection's
    // first verse is taken.
    const QString slokano = registry.shlokaProvider()->shlokas()->values().first().slokano;
    CurrentLocation* location = registry.location();
    location->setCurrentSlokaNo(slokano);
    registry.analysisProvider()->loadAnalysis(location->currentBook(), location->currentPart(),
        location->currentSection(), location->currentChapter(), location->currentSlokaNo());
    registry.uiState()->selectSloka(slokano);
    registry.uiState()->setIsRightCollapsed(true);
}

void Screenshot::_grab()
{
    // Guards against a second timeout or a queued signal arriving after the image was already
    // handled.
    if (_step == Step::done)
        return;
    _step = Step::done;
    _deadline.stop();
    _settle.stop();
    // A window already destroyed (the QPointer is null) saves nothing and leaves the exit code at
    // 1.
    if (_window) {
        const QImage image = _grabImage();
        if (!image.isNull() && image.save(_file, "PNG")) {
            Console::write(QStringLiteral("Screenshot saved to ") + _file);
            _exitCode = 0;
        } else {
            Console::write(QStringLiteral("Screenshot could not be saved to ") + _file);
        }
    }
    // The code stays 1 unless the image was non-null and saved.
    QCoreApplication::exit(_exitCode);
}
