// Starting at a verse (--open): the path's forms, and the place opened as if it had been chosen.
#include "content/content_settings.h"
#include "shell/deployment_settings.h"
#include "shell/service_registry.h"
#include "shell/start_location.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QTest>

class TestStartLocation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CookieStore::instance().useStorageForTests(QString()); }
    void cleanupTestCase() { ServiceRegistry::resetForTests(ContentSettings {}); }

    void parse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("levels"); // empty: refused
        QTest::newRow("five levels") << "Ramayana/Bala Kanda/Sarga 2/2/1"
                                     << QStringList { "Ramayana", "Bala Kanda", "Sarga 2", "2", "1" };
        QTest::newRow("flat book") << "Bhagavad Gita/1/2" << QStringList { "Bhagavad Gita", "null", "null", "1", "2" };
        QTest::newRow("unnamed part kept empty")
            << "Subhashitani//Niti/2/5" << QStringList { "Subhashitani", "", "Niti", "2", "5" };
        QTest::newRow("four levels") << "a/b/c/d" << QStringList {};
        QTest::newRow("two levels") << "a/b" << QStringList {};
        QTest::newRow("no verse") << "a/1/" << QStringList {};
        QTest::newRow("no book") << "/p/s/1/2" << QStringList {};
    }
    void parse()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, levels);
        QString error;
        const std::optional<StartLocation> place = StartLocation::parse(path, &error);
        QCOMPARE(place.has_value(), !levels.isEmpty());
        if (!place) {
            QVERIFY(error.startsWith("Cannot open \"" + path + "\": "));
            // The command line refuses it with the same words.
            const DeploymentSettings s
                = DeploymentSettings::fromCommandLine({ "quilloras", "--open", path }, QProcessEnvironment(), "/x");
            QCOMPARE(s.errorText, error);
            return;
        }
        QCOMPARE((QStringList { place->book, place->part, place->section, place->chapter, place->verse }), levels);
        QCOMPARE(
            DeploymentSettings::fromCommandLine({ "quilloras", "--open", path }, QProcessEnvironment(), "/x").openPath,
            path);
    }

    void applyOpensTheVerse()
    {
        ContentSettings settings;
        settings.siteOrigin = QStringLiteral(QUILLORAS_TEST_DATA "/graphsite");
        ServiceRegistry::resetForTests(settings);
        ServiceRegistry& registry = ServiceRegistry::instance();
        StartLocation::parse("Graph/1/2")->apply(registry);

        CurrentLocation* location = registry.location();
        QCOMPARE((QStringList { location->currentBook(), location->currentPart(), location->currentSection(),
                     location->currentChapter(), location->currentSlokaNo() }),
            (QStringList { "Graph", "null", "null", "1", "2" }));
        QCOMPARE(registry.uiState()->selectedChapter(), QStringLiteral("1"));
        QCOMPARE(registry.uiState()->selectedSlokaNo(), QStringLiteral("2"));
        QVERIFY(registry.uiState()->isLeftCollapsed() && registry.uiState()->isRightCollapsed());
        QTRY_VERIFY(!registry.shlokaProvider()->isLoading() && !registry.analysisProvider()->isLoading());
        QCOMPARE(registry.shlokaProvider()->shlokasList().size(), 3);
        QCOMPARE(registry.analysisProvider()->analysisFor(), (QStringList { "Graph", "null", "null", "1", "2" }));
        QVERIFY(registry.analysisProvider()->hasAnalysis());
    }
};

QTEST_GUILESS_MAIN(TestStartLocation)
#include "tst_start_location.moc"
