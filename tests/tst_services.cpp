// The process-wide wiring and the deployment settings.
#include "content/api_client.h"
#include "content/book_repository.h"
#include "loopback_server.h"
#include "shell/deployment_settings.h"
#include "shell/qml_singletons.h"
#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/book_provider.h"
#include "state/chapter_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "graph/graph_provider.h"
#include "state/holder_directory.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <stdexcept>

// Each private slot is run by QTest in declaration order, with init before every test function.
// Several tests replace the registry part-way through and rely on the next init to rebuild it with
// default settings.
class TestServices : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Resets once more after the last test, so a registry built from a loopback server's origin
    // does not outlive the test that made it.
    void cleanupTestCase() { ServiceRegistry::resetForTests(ContentSettings {}); }

    void valuesAreSetOnce();
    void holdersShareOneRepositoryAndAreMadeOnRequest();
    void qmlSingletonsAreTheRegistrysObjects();
    void stateAndTableNeverReachIntoTheShell();
    void clientReportsAddressesToTheUiState();
    void settingsFromCommandLineAndEnvironment_data();
    void settingsFromCommandLineAndEnvironment();
    void requestLimitSettings_data();
    void requestLimitSettings();
    void helpListsEveryOption();
};

void TestServices::init()
{
    // Points the cookie store at an empty storage path before the registry is rebuilt, so no test
    // sees cookies or storage left by an earlier one.
    CookieStore::instance().useStorageForTests(QString());
    // A fresh registry per test: nothing is created yet, so tests can check what a getter creates
    // on first use.
    ServiceRegistry::resetForTests(ContentSettings {});
}

// The client and repository slots are write-once. Calling bootstrap repeatedly keeps the same
// objects, and a second setter call must throw std::logic_error naming the slot.
void TestServices::valuesAreSetOnce()
{
    auto& registry = ServiceRegistry::instance();
    registry.bootstrap();
    ApiClient* client = registry.apiClient();
    BookRepository* repository = registry.bookRepository();
    QVERIFY(client && repository);
    QCOMPARE(repository->client(), client);

    // A second bootstrap must hand back the same pointers, not build a new client and repository.
    registry.bootstrap(); // idempotent, as after any rebuild of the views
    QCOMPARE(registry.apiClient(), client);
    QCOMPARE(registry.bookRepository(), repository);

    try {
        // The new client is passed by unique_ptr. The test only checks that the setter refuses it
        // by throwing, and that the message names the "apiClient" slot.
        registry.setApiClient(std::make_unique<ApiClient>(nullptr, ContentSettings {}));
        QFAIL("a second apiClient was accepted");
    } catch (const std::logic_error& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains("apiClient"), error.what());
    }
    try {
        // Built on the registry's own client, so the refusal can only come from the slot already
        // being filled.
        registry.setBookRepository(std::make_unique<BookRepository>(client));
        QFAIL("a second bookRepository was accepted");
    } catch (const std::logic_error& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains("bookRepository"), error.what());
    }
    // Both refusals must leave the objects from the first bootstrap in place; a refused set
    // neither replaces nor clears what the registry holds.
    QCOMPARE(registry.apiClient(), client);
    QCOMPARE(registry.bookRepository(), repository);
}

void TestServices::holdersShareOneRepositoryAndAreMadeOnRequest()
{
    auto& registry = ServiceRegistry::instance();
    // No bootstrap is called first. The first holder getter must create the client and repository
    // itself.
    BookProvider* books = registry.bookProvider(); // sets the client and repository up first
    QVERIFY(registry.bookRepository());
    QCOMPARE(books->repository(), registry.bookRepository());
    QCOMPARE(registry.shlokaProvider()->repository(), registry.bookRepository());
    QCOMPARE(registry.analysisProvider()->repository(), registry.bookRepository());
    QCOMPARE(registry.bookProvider(), books);
    // The chapter and graph holders are not created as a side effect of the other getters. The
    // has… queries report existence without creating anything.
    QVERIFY(!registry.hasChapterProvider());
    QVERIFY(!registry.hasGraphProvider());

    // Asking for the chapter holder creates it once; the second call returns the same object.
    ChapterProvider* chapters = registry.chapterProvider();
    QVERIFY(chapters && registry.hasChapterProvider());
    QCOMPARE(registry.chapterProvider(), chapters);

    // A fresh registry: the graph holder cannot exist without the repository.
    ServiceRegistry::resetForTests(ContentSettings {});
    // After a reset the repository is gone again. Asking only for the graph holder must bring the
    // repository into being as well.
    QVERIFY(!ServiceRegistry::instance().bookRepository());
    QVERIFY(ServiceRegistry::instance().graphProvider());
    QVERIFY(ServiceRegistry::instance().bookRepository());
}

// The QML singleton factories are called with null engines. Each must return the registry's
// existing object rather than build its own.
void TestServices::qmlSingletonsAreTheRegistrysObjects()
{
    auto& registry = ServiceRegistry::instance();
    QCOMPARE(UIStateProviderSingleton::create(nullptr, nullptr), registry.uiState());
    QCOMPARE(BookProviderSingleton::create(nullptr, nullptr), registry.bookProvider());
    QCOMPARE(ShlokaProviderSingleton::create(nullptr, nullptr), registry.shlokaProvider());
    QCOMPARE(AnalysisProviderSingleton::create(nullptr, nullptr), registry.analysisProvider());
    QCOMPARE(CurrentLocationSingleton::create(nullptr, nullptr), registry.location());
    QCOMPARE(ChapterProviderSingleton::create(nullptr, nullptr), registry.chapterProvider());
    QCOMPARE(GraphProviderSingleton::create(nullptr, nullptr), registry.graphProvider());
    // QString("") compares equal to a null QString, so the next line is needed to prove
    // currentPart is empty but not null.
    QCOMPARE(registry.location()->currentPart(), QString(""));
    QVERIFY(!registry.location()->currentPart().isNull());

    // What QML builds by itself (the book tree, the verse list, a lookup) finds the same holders,
    // also after the registry has been replaced.
    QCOMPARE(HolderDirectory::bookProvider(), registry.bookProvider());
    // HolderDirectory has to resolve through the current registry on each call. After the reset
    // below it must return the new registry's analysis holder, not a cached one.
    QCOMPARE(HolderDirectory::shlokaProvider(), registry.shlokaProvider());
    QCOMPARE(HolderDirectory::analysisProvider(), registry.analysisProvider());
    ServiceRegistry::resetForTests(ContentSettings {});
    QCOMPARE(HolderDirectory::analysisProvider(), ServiceRegistry::instance().analysisProvider());
}

void TestServices::stateAndTableNeverReachIntoTheShell()
{
    // The shell wires state and table together; neither of them includes the shell.
    QStringList offenders;
    for (const char* folder : { "/src/state", "/src/table" }) {
        // QUILLORAS_SOURCE_DIR comes from the build. No Subdirectories flag is given, so only
        // files directly in each folder are read, filtered to headers and sources.
        QDirIterator files(QStringLiteral(QUILLORAS_SOURCE_DIR) + QLatin1String(folder), { "*.h", "*.cpp" });
        int seen = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++seen;
            for (const QByteArray& line : file.readAll().split('\n')) {
                // Only lines starting with "#include" at column 0 are checked. A quoted "shell/"
                // path or the registry's header name anywhere on such a line counts as an offence.
                if (line.startsWith("#include") && (line.contains("\"shell/") || line.contains("service_registry")))
                    offenders << file.fileName() + ": " + QString::fromUtf8(line);
            }
        }
        // Requiring more than three files per folder makes a wrong source path or an empty folder
        // fail, instead of passing with no offenders.
        QVERIFY2(seen > 3, folder);
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
}

void TestServices::clientReportsAddressesToTheUiState()
{
    LoopbackServer server;
    // The only route answers with an empty JSON array, so loading finishes with a list that holds
    // no books.
    server.setRoute("/books/data/books/books.json", 200, "[]");
    ContentSettings settings;
    settings.siteOrigin = server.baseUrl();
    ServiceRegistry::resetForTests(settings);
    auto& registry = ServiceRegistry::instance();

    QStringList banners;
    // Records the UI state's apiUrl each time it signals a change. The comparison below then
    // requires exactly one change, carrying the full request URL.
    connect(registry.uiState(), &UIStateProvider::changed, this, [&] { banners << registry.uiState()->apiUrl(); });
    registry.bookProvider()->loadBooks();
    // loadBooks is asynchronous; QTRY_VERIFY spins the event loop until loading ends or the
    // timeout passes.
    QTRY_VERIFY(!registry.bookProvider()->isLoading());
    QCOMPARE(banners, QStringList { server.baseUrl() + "/books/data/books/books.json" });
    // An empty answer still counts as loaded. hasBooks is false, but books() holds a value, which
    // tells "none" apart from "not loaded".
    QVERIFY(registry.bookProvider()->hasBooks() == false && registry.bookProvider()->books().has_value());
}

void TestServices::settingsFromCommandLineAndEnvironment_data()
{
    // A row lists argv after the program name, NAME=VALUE environment pairs and the expected
    // settings. For rows whose "ok" is false, only the failure is checked.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("ok");

    // Passed below as the third argument to fromCommandLine, and expected whenever neither the
    // command line nor the environment gives a site.
    const QString def = "/opt/q/samples/site";
    QTest::newRow("defaults") << QStringList {} << QStringList {} << def << ""
                              << "" << 30000 << true;
    // Every value given both ways is taken from the command line. The trailing slash of the API
    // base is dropped, and a timeout of 5 seconds becomes 5000 ms.
    QTest::newRow("command line before environment")
        << QStringList { "--site", "/srv/a", "--api-base", "https://h/api/", "--timeout", "5" }
        << QStringList { "QUILLORAS_SITE=/srv/b", "QUILLORAS_API_BASE=https://x/api", "QUILLORAS_TIMEOUT=9" }
        << "/srv/a"
        << "https://h/api"
        << "" << 5000 << true;
    // With no options the environment is used. The origin loses its trailing slash, and a
    // fractional 2.5 seconds becomes 2500 ms.
    QTest::newRow("environment before defaults")
        << QStringList {}
        << QStringList { "QUILLORAS_SITE=http://127.0.0.1:8080/", "QUILLORAS_DICTIONARY_BASE=https://d.example",
               "QUILLORAS_TIMEOUT=2.5" }
        << "http://127.0.0.1:8080"
        << ""
        << "https://d.example" << 2500 << true;
    // A variable that is present but empty falls back to the default site, unlike the empty option
    // in the next row.
    QTest::newRow("empty variable counts as unset") << QStringList {} << QStringList { "QUILLORAS_SITE=" } << def << ""
                                                    << "" << 30000 << true;
    // An explicit "--site=" overrides the default with an empty site.
    QTest::newRow("empty option means no site") << QStringList { "--site=" } << QStringList {} << ""
                                                << ""
                                                << "" << 30000 << true;
    QTest::newRow("file URL becomes a folder")
        << QStringList { "--site", "file:///srv/site/" } << QStringList {} << "/srv/site"
        << ""
        << "" << 30000 << true;
    // A relative folder is resolved against the current directory and cleaned.
    QTest::newRow("relative folder made absolute") << QStringList { "--site", "rel/site" } << QStringList {}
                                                   << QDir::cleanPath(QDir::currentPath() + "/rel/site") << ""
                                                   << "" << 30000 << true;
    // A timeout that does not parse as a number is refused.
    QTest::newRow("timeout not a number") << QStringList { "--timeout", "soon" } << QStringList {} << ""
                                          << ""
                                          << "" << 0 << false;
    // A zero timeout is refused, even though it parses.
    QTest::newRow("timeout zero") << QStringList {} << QStringList { "QUILLORAS_TIMEOUT=0" } << ""
                                  << ""
                                  << "" << 0 << false;
    // A size without the WIDTHxHEIGHT form is refused; helpListsEveryOption shows "1280x720" being
    // accepted.
    QTest::newRow("bad size") << QStringList { "--size", "1200" } << QStringList {} << ""
                              << ""
                              << "" << 0 << false;
    // Unknown options make the settings fail rather than being ignored.
    QTest::newRow("unknown option") << QStringList { "--bogus" } << QStringList {} << ""
                                    << ""
                                    << "" << 0 << false;
}

void TestServices::settingsFromCommandLineAndEnvironment()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(QString, site);
    QFETCH(QString, api);
    QFETCH(QString, dictionary);
    QFETCH(int, timeoutMs);
    QFETCH(bool, ok);

    QProcessEnvironment environment;
    // section('=', 0, 0) is the name and section('=', 1) is everything after the first '='. So
    // "QUILLORAS_SITE=" inserts an empty value rather than leaving the variable out.
    for (const QString& pair : env)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    // "quilloras" stands in as argv[0], so the rows list only real options.
    const DeploymentSettings s
        = DeploymentSettings::fromCommandLine(QStringList { "quilloras" } + args, environment, "/opt/q/samples/site");
    QCOMPARE(s.ok(), ok);
    // A refused setting must still explain itself; its content fields are not compared.
    if (!ok) {
        QVERIFY(!s.errorText.isEmpty());
        return;
    }
    QCOMPARE(s.content.siteOrigin, site);
    QCOMPARE(s.content.remoteApiBase, api);
    QCOMPARE(s.content.dictionaryBase, dictionary);
    QCOMPARE(s.content.requestTimeoutMs, timeoutMs);
}

void TestServices::requestLimitSettings_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("env");
    // Column used as a sentinel: a negative deadline marks a row whose settings must be refused.
    QTest::addColumn<int>("deadlineMs"); // -1: the settings are refused
    QTest::addColumn<qint64>("maxBodyBytes");
    const qint64 mib = 1024 * 1024;
    // Defaults: a 120000 ms deadline and a 512 MiB body cap.
    QTest::newRow("defaults") << QStringList {} << QStringList {} << 120000 << 512 * mib;
    // Both values accept fractions. 3 seconds becomes 3000 ms, and 1.5 MB becomes 1.5 × 1048576 =
    // 1572864 bytes.
    QTest::newRow("command line") << QStringList { "--deadline", "3", "--max-body-mb", "1.5" } << QStringList {}
                                  << 3000 << qint64(1.5 * mib);
    // From the environment, 0.5 seconds gives 500 ms and 2 MB gives 2097152 bytes.
    QTest::newRow("environment") << QStringList {} << QStringList { "QUILLORAS_DEADLINE=0.5", "QUILLORAS_MAX_BODY_MB=2" }
                                 << 500 << 2 * mib;
    QTest::newRow("deadline not a number") << QStringList { "--deadline", "later" } << QStringList {} << -1 << 0LL;
    QTest::newRow("negative cap") << QStringList {} << QStringList { "QUILLORAS_MAX_BODY_MB=-4" } << -1 << 0LL;
    // 99999999 MB is far beyond 64 GiB, which is 65536 MiB, so the cap is refused.
    QTest::newRow("cap beyond 64 GiB") << QStringList { "--max-body-mb", "99999999" } << QStringList {} << -1 << 0LL;
}

void TestServices::requestLimitSettings()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(int, deadlineMs);
    QFETCH(qint64, maxBodyBytes);
    QProcessEnvironment environment;
    for (const QString& pair : env)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    const DeploymentSettings s
        = DeploymentSettings::fromCommandLine(QStringList { "quilloras" } + args, environment, "/site");
    // Success is expected exactly when the row's deadline is not the -1 sentinel.
    QCOMPARE(s.ok(), deadlineMs >= 0);
    if (deadlineMs < 0) {
        // Every refusal here starts with "Invalid ", whichever limit was wrong.
        QVERIFY(s.errorText.startsWith("Invalid "));
        return;
    }
    QCOMPARE(s.content.requestDeadlineMs, deadlineMs);
    QCOMPARE(s.content.maxBodyBytes, maxBodyBytes);
}

void TestServices::helpListsEveryOption()
{
    // --size and --screenshot take separate values and are accepted together with no site options.
    const DeploymentSettings s = DeploymentSettings::fromCommandLine(
        { "quilloras", "--size", "1280x720", "--screenshot", "shot.png" }, QProcessEnvironment(), "/x");
    QVERIFY(s.ok());
    QCOMPARE(s.windowSize, QSize(1280, 720));
    // The relative screenshot name is made absolute against the current directory.
    QCOMPARE(s.screenshotFile, QDir::current().absoluteFilePath("shot.png"));

    const DeploymentSettings help
        = DeploymentSettings::fromCommandLine({ "quilloras", "--help" }, QProcessEnvironment(), "/x");
    // --help is reported through helpRequested and helpText rather than as a failure. Every option
    // the settings accept must appear in the help text.
    QVERIFY(help.helpRequested);
    for (const char* option : { "--site", "--api-base", "--dictionary-base", "--timeout", "--deadline",
             "--max-body-mb", "--screenshot", "--size" })
        QVERIFY2(help.helpText.contains(QLatin1String(option)), option);
}

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
