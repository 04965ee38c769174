#include "corpus/user_library.h"
#include "lexicon/content_lexicon.h"
#include "lexicon/dictionary_shelf.h"
#include "shell/command_line_start.h"
#include "shell/deployment_settings.h"
#include "shell/first_frame_probe.h"
#include "shell/reader_font.h"
#include "shell/render_choice.h"
#include "shell/geometry_store.h"
#include "shell/settings_file.h"
#include "shell/font_database_warmup.h"
#include "content/dictionary_source.h"
#include "search/query_reader.h"
#include "study/study_journal.h"
#include "study/study_store.h"
#include "shell/screenshot.h"
#include "shell/router.h"
#include "shell/service_registry.h"
#include "shell/start_location.h"
#include "shell/start_notice.h"
#include "shell/window_geometry.h"
#include "state/cookie_manager.h"
#include "state/ui_state_provider.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

const QUrl mainQml(QStringLiteral("qrc:/Quilloras/qml/Main.qml"));
constexpr int defaultWidth = 1280;
constexpr int defaultHeight = 800;

constexpr int desktopWidth = 800; // wider windows get the desktop layout

// The stored window geometry, unless it is too small or phone-wide (a desktop user then starts in
// the desktop layout again); kept on the screen it was on, or moved to the primary one.
QRect storedGeometry()
{
    const QRect rect = GeometryStore::read();
    if (!WindowGeometry::isStartable(rect, desktopWidth))
        return {};
    return QGuiApplication::screenAt(rect.center()) ? rect : QRect(QPoint(), rect.size());
}

// The area a window may take: the available area of the screen it opens on.
QRect availableArea(const QRect& geometry)
{
    QScreen* screen = geometry.isValid() ? QGuiApplication::screenAt(geometry.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool hasArgument(int argc, char* argv[], std::initializer_list<const char*> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* name : names) {
            const size_t length = std::strlen(name);
            if (std::strncmp(argv[i], name, length) == 0 && (argv[i][length] == 0 || argv[i][length] == '='))
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // The command line is read before any platform is loaded: help, the version, a wrong option
    // and the window-less commands need no display.
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    // A screenshot needs no display either: without one, render offscreen.
    if (hasArgument(argc, argv, { "--screenshot" }) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    // Without a graphics processor, the software renderer, which redraws only what changed.
    RenderChoice::apply();
    // One font for every text the reader draws: the window's controls, plain texts outside them,
    // and the table's column measurement, which measures with the application's font. Told to the
    // font configuration before the font database is read.
    ReaderFont::apply();
    const FontDatabaseWarmup fonts; // joined before the application goes
    QCoreApplication::setOrganizationName(QStringLiteral("Quilloras"));
    QCoreApplication::setApplicationName(QStringLiteral("Quilloras"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilloras"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const QString bundledSite = DeploymentSettings::locateBundledSite(QCoreApplication::applicationDirPath());
    const QString bundledDictionary
        = DeploymentSettings::locateBundledDictionary(QCoreApplication::applicationDirPath());
    const DeploymentSettings deployment = DeploymentSettings::fromCommandLine(
        QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment(), bundledSite, bundledDictionary);
    if (deployment.helpRequested) {
        std::fputs(qPrintable(deployment.helpText), stdout);
        return 0;
    }
    if (!deployment.ok()) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(deployment.errorText), qPrintable(deployment.helpText));
        return 2;
    }

    ContentSettings content = deployment.content;
    // The bundled library read from its source folder: its index is the one the build made.
    if (!bundledSite.isEmpty() && content.siteOrigin == bundledSite)
        content.searchIndexFile = DeploymentSettings::locateBundledSearchIndex(QCoreApplication::applicationDirPath());
    content.userLibraryFolder = UserLibrary::defaultFolder(); // the user's own books, after the site's
    ContentLexicon::install(); // offline dictionary lookups go through the lexicon
    // Dictionary lookups understand what a reader types, as the library search does.
    DictionarySource::setSpellings([](const QString& word) { return QueryReader::lookupCandidates(word); });
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.configure(content);
    DictionaryShelf::instance().openFor(content.dictionaryBase);
    registry.bootstrap();
    CookieManager::renewStored(QDateTime::currentDateTimeUtc()); // what the reader chose never expires away
    if (!deployment.script.isNull())
        registry.uiState()->startInScript(deployment.script); // for this run; the stored choice stays
    if (!deployment.theme.isNull())
        registry.uiState()->startInTheme(deployment.theme); // the same

    const bool screenshot = !deployment.screenshotFile.isEmpty();
    // A screenshot is taken at the given size (or the default), never at a remembered one.
    QRect geometry = screenshot ? QRect() : storedGeometry();
    if (deployment.windowSize.isValid())
        geometry = QRect(geometry.topLeft(), deployment.windowSize);
    if (!geometry.isValid())
        geometry = QRect(0, 0, defaultWidth, defaultHeight);
    // A huge remembered or requested size would need a framebuffer the system cannot give.
    // The offscreen platform's screen is a fixed stand-in, not the user's: only pictures bound it there.
    const bool realScreen = QGuiApplication::platformName() != QStringLiteral("offscreen");
    geometry = WindowGeometry::fit(geometry,
        screenshot || !realScreen ? QRect(QPoint(), WindowGeometry::largestPicture) : availableArea(geometry));

    // Back where the reader left off: without --open, the verse last read opens (a picture always starts
    // where it is told).
    std::optional<StartLocation> resume;
    if (deployment.openPath.isNull() && !screenshot && SettingsFile::value(QStringLiteral("study/resume"), true).toBool()) {
        try {
            StudyAnchor last;
            if (StudyStore(StudyStore::defaultFile()).lastRead(&last))
                resume = StartLocation { last.book, last.part, last.section, last.chapter, last.slokano };
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what()); // the reader starts on the library instead
        }
    }
    std::unique_ptr<StudyJournal> journal;
    if (!screenshot) {
        journal = std::make_unique<StudyJournal>(StudyStore::defaultFile());
        journal->follow(registry.location());
    }
    if (resume) {
        resume->apply(registry);
        if (geometry.width() <= desktopWidth) {
            Router& router = Router::instance();
            router.go(QStringLiteral("/books"));
            router.push(QStringLiteral("/slokams"));
            router.push(QStringLiteral("/analysis"));
        }
    }

    // --open: the place is looked up in the library before the window is made (a start at a place
    // waits for the book list and the chapter's verses); the verse's chapter and analysis then load,
    // and a phone-wide window starts on the verse's screens, stacked over the books and the verses
    // as if they had been tapped. A place the library does not have: a picture is not taken (exit
    // status 2); a window opens as usual and says why.
    if (!deployment.openPath.isNull()) {
        const StartLocation::Outcome found = QCoro::waitFor(
            StartLocation::resolve(registry.bookRepository(), *StartLocation::parse(deployment.openPath)));
        if (!found.place && screenshot) {
            std::fprintf(stderr, "%s\n", qPrintable(found.error));
            return 2;
        }
        if (found.place) {
            found.place->apply(registry);
            if (geometry.width() <= desktopWidth) {
                Router& router = Router::instance();
                router.go(QStringLiteral("/books"));
                router.push(QStringLiteral("/slokams"));
                router.push(QStringLiteral("/analysis"));
            }
        } else {
            StartNotice::instance()->show(found.error);
        }
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/")); // the views' module lives at qrc:/Quilloras
    engine.setInitialProperties({ { QStringLiteral("width"), geometry.width() },
        { QStringLiteral("height"), geometry.height() } });
    engine.load(mainQml);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    if (!geometry.topLeft().isNull())
        window->setPosition(geometry.topLeft());

    // Start-up measurement (bench_startup): say when the first frame is on screen, then quit.
    if (qEnvironmentVariableIsSet("QUILLORAS_FIRST_FRAME_PROBE")) {
        FirstFrameProbe::attach(window);
        return QGuiApplication::exec();
    }

    if (screenshot) {
        auto* shot = new Screenshot(
            window, [window] { return window->grabWindow(); }, deployment.screenshotFile, &app);
        if (!deployment.openPath.isNull())
            shot->keepPlace();
        shot->start();
        return QGuiApplication::exec();
    }

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [window] {
        GeometryStore::write(QRect(window->position(), window->size()));
    });
    return QGuiApplication::exec();
}
