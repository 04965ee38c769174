// Starting at a verse (--open): the place's forms, its look-up in the library, and the place opened
// as if it had been chosen.
#include "content/book.h"
#include "content/content_settings.h"
#include "content/json_value.h"
#include "shell/deployment_settings.h"
#include "shell/service_registry.h"
#include "shell/start_location.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QTest>

namespace {

// A library like the bundled one: a book shown flat, one whose only part is unnamed, one with
// named parts and sections.
QList<Book> library()
{
    // Three books, each shaped a different way. The Gita has an unnamed part and an unnamed
    // section. Subhashitani has an unnamed part with two sections, Vidya and Niti, and both hold a
    // chapter "1" but only Niti holds a "2". The Ramayana has a named part with two named
    // sections, each holding one chapter.
    const QByteArray json = R"([
        {"book": "Bhagavad Gita", "part1": [{"part": "", "part2": [{"part": "", "chapters": ["1", "2"]}]}]},
        {"book": "Subhashitani", "part1": [{"part": "", "part2": [{"part": "Vidya", "chapters": ["1"]},
                                                                {"part": "Niti", "chapters": ["1", "2"]}]}]},
        {"book": "Ramayana", "part1": [{"part": "Bala Kanda", "part2": [{"part": "Sarga 1", "chapters": ["1"]},
                                                                        {"part": "Sarga 2", "chapters": ["2"]}]}]}
    ])";
    QList<Book> books;
    const JsonValue document = JsonValue::parse(json);
    // Each element of the top-level array becomes one Book, kept in the order written.
    for (const JsonValue& book : document.elements())
        books << Book::fromJson(book);
    return books;
}

// Flattens a place into the five-string order the data rows use, so one QCOMPARE checks every
// level at once.
QStringList placeOf(const StartLocation& place)
{
    return { place.book, place.part, place.section, place.chapter, place.verse };
}

} // namespace

class TestStartLocation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CookieStore::instance().useStorageForTests(QString()); }
    // The resolve tests point the registry at test sites, so the registry is reset to default
    // ContentSettings once the last test has run.
    void cleanupTestCase() { ServiceRegistry::resetForTests(ContentSettings {}); }

    // The forms of a place, and where each lands in the library (spelt as the library spells it).
    void placeInTheLibrary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("place"); // book, part, section, chapter, verse; empty: not found
        QTest::addColumn<QString>("why"); // the end of the refusal
        // The flat book is expected with part and section "null", although the JSON spells them
        // ""; Subhashitani keeps its part "" beside the named section.
        const QStringList gita { "Bhagavad Gita", "null", "null", "2", "47" };
        const QStringList niti { "Subhashitani", "", "Niti", "2", "3" };
        const QStringList sarga { "Ramayana", "Bala Kanda", "Sarga 2", "2", "1" };
        QTest::newRow("flat book path") << "Bhagavad Gita/2/47" << gita << "";
        QTest::newRow("reference") << "Bhagavad Gita 2.47" << gita << "";
        // The spaces around the reference are kept in the text, so the refusal message would quote
        // them too.
        QTest::newRow("reference without regard to case") << "  bhagavad GITA 2.47 " << gita << "";
        QTest::newRow("reference with the verse's lines under it")
            << "Bhagavad Gita 2.47\nकर्मण्येवाधिकारस्ते" << gita << "";
        QTest::newRow("section as the one level of a path") << "Subhashitani/Niti/2/3" << niti << "";
        QTest::newRow("section reference") << "Subhashitani, Niti 2.3" << niti << "";
        // The empty level between the slashes is the unnamed part, and the lower-case "niti" still
        // finds Niti.
        QTest::newRow("unnamed part left empty") << "Subhashitani//niti/2/3" << niti << "";
        QTest::newRow("unnamed part as null") << "Subhashitani/null/Niti/2/3" << niti << "";
        QTest::newRow("part and section") << "ramayana/bala kanda/sarga 2/2/1" << sarga << "";
        QTest::newRow("part and section reference") << "Ramayana, Bala Kanda, Sarga 2 2.1" << sarga << "";
        // The Ramayana's part is named, yet a single level still matches it as a section: Sarga 2
        // is a section of Bala Kanda.
        QTest::newRow("one level standing for the section") << "Ramayana/Sarga 2/2/1" << sarga << "";
        // With no section named, chapter "2" resolves because only Niti has one; compare the row
        // for chapter "1" below.
        QTest::newRow("chapter alone where it is the book's only one") << "Subhashitani 2.3" << niti << "";
        QTest::newRow("no such book") << "Nonexistent/1/1" << QStringList {}
                                      << "there is no book \"Nonexistent\" in the library";
        QTest::newRow("no such chapter") << "Bhagavad Gita/7/1" << QStringList {} << "Bhagavad Gita has no chapter \"7\"";
        // Chapter "1" exists in both Vidya and Niti, so a reference without a section cannot pick
        // one.
        QTest::newRow("chapter of two sections") << "Subhashitani 1.1" << QStringList {}
                                                 << "Subhashitani has more than one chapter \"1\": name its part or "
                                                    "section as well";
        // Vidya holds only chapter "1", so naming the section narrows the search and "2" is
        // refused even though Niti has one.
        QTest::newRow("chapter in another section") << "Subhashitani/Vidya/2/1" << QStringList {}
                                                    << "Subhashitani, Vidya has no chapter \"2\"";
    }
    void placeInTheLibrary()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, place);
        QFETCH(QString, why);
        // Every row here is a well-formed place; refusals in this test come only from the look-up
        // in within().
        const std::optional<StartLocation> asked = StartLocation::parse(text);
        QVERIFY(asked);
        QString error;
        // The library built here has no verses, so within() matches book, part, section and
        // chapter and carries the verse through unchecked.
        const std::optional<StartLocation> found = asked->within(library(), &error);
        QCOMPARE(found.has_value(), !place.isEmpty());
        if (!found) {
            // The refusal quotes the text exactly as given, followed by the row's reason.
            QCOMPARE(error, QStringLiteral("Cannot open \"%1\": %2").arg(text, why));
            return;
        }
        // The verse is copied from the result first, so this comparison checks only the four
        // levels above it; the next line then checks the verse on its own.
        QStringList expected = place;
        expected[4] = found->verse; // the verse is checked against the chapter's verses
        QCOMPARE(placeOf(*found), expected);
        QCOMPARE(found->verse, place[4]);
        // The command line takes it as it stands.
        QCOMPARE(DeploymentSettings::fromCommandLine({ "quilloras", "--open", text }, QProcessEnvironment(), "/x").openPath,
            text);
    }

    void refusedForms_data()
    {
        QTest::addColumn<QString>("text");
        // A path needs at least three levels, book/chapter/verse, and at most five,
        // book/part/section/chapter/verse; two and six fall outside that range.
        QTest::newRow("two levels") << "a/b";
        QTest::newRow("six levels") << "a/b/c/d/e/f";
        // Right number of levels, but the verse level is empty.
        QTest::newRow("no verse") << "a/1/";
        // The book level is empty; the other levels do not make up for it.
        QTest::newRow("no book") << "/p/s/1/2";
        QTest::newRow("reference without a verse") << "Bhagavad Gita 2";
        // A reference can name at most book, part and section before the chapter and verse; four
        // names are one too many.
        QTest::newRow("reference with four names") << "a, b, c, d 1.2";
    }
    void refusedForms()
    {
        QFETCH(QString, text);
        QString error;
        QVERIFY(!StartLocation::parse(text, &error));
        // Only the prefix is fixed here; each form's reason follows it.
        QVERIFY2(error.startsWith("Cannot open \"" + text + "\": "), qPrintable(error));
        // The command line refuses it with the same words.
        const DeploymentSettings s
            = DeploymentSettings::fromCommandLine({ "quilloras", "--open", text }, QProcessEnvironment(), "/x");
        // The command line refuses through the same parsing, so its error text matches parse()'s
        // word for word.
        QCOMPARE(s.errorText, error);
    }

    // The look-up over a real site: the book list, then the chapter's verses.
    void resolveAgainstTheSite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("place");
        QTest::addColumn<QString>("error");
        // The lower-case "graph" comes back spelt as the site spells it, "Graph".
        QTest::newRow("found") << "graph 1.2" << QStringList { "Graph", "null", "null", "1", "2" } << "";
        // Unlike within() above, resolve() reads the chapter's verses, so a missing verse is
        // caught.
        QTest::newRow("no such verse") << "Graph/1/99" << QStringList {}
                                       << "Cannot open \"Graph/1/99\": chapter \"1\" has no verse \"99\"";
        QTest::newRow("no such book") << "Nonexistent/1/1" << QStringList {}
                                      << "Cannot open \"Nonexistent/1/1\": there is no book \"Nonexistent\" in the library";
    }
    void resolveAgainstTheSite()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, place);
        QFETCH(QString, error);
        ContentSettings settings;
        settings.siteOrigin = QStringLiteral(QUILLORAS_TEST_DATA "/graphsite");
        // The registry must be reset with the new origin and then bootstrapped before
        // bookRepository() is asked for; parse() is dereferenced because every row is a valid
        // form.
        ServiceRegistry::resetForTests(settings);
        ServiceRegistry::instance().bootstrap();
        const StartLocation::Outcome outcome = QCoro::waitFor(
            StartLocation::resolve(ServiceRegistry::instance().bookRepository(), *StartLocation::parse(text)));
        // An empty error is expected whenever a place is found.
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.place ? placeOf(*outcome.place) : QStringList {}, place);
    }

    void resolveSaysWhyTheLibraryCannotBeRead()
    {
        ContentSettings settings;
        settings.siteOrigin = QStringLiteral(QUILLORAS_TEST_DATA "/no-such-site");
        ServiceRegistry::resetForTests(settings);
        ServiceRegistry::instance().bootstrap();
        const StartLocation::Outcome outcome = QCoro::waitFor(
            StartLocation::resolve(ServiceRegistry::instance().bookRepository(), *StartLocation::parse("Graph/1/2")));
        QVERIFY(!outcome.place);
        // The message chains the refusal prefix, the library failure and the exception's own text.
        QVERIFY2(outcome.error.startsWith("Cannot open \"Graph/1/2\": the library could not be read: Exception: "),
            qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains("404"), qPrintable(outcome.error)); // the local failure's own reason
    }

    void applyOpensTheVerse()
    {
        ContentSettings settings;
        settings.siteOrigin = QStringLiteral(QUILLORAS_TEST_DATA "/graphsite");
        ServiceRegistry::resetForTests(settings);
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.bootstrap();
        const StartLocation::Outcome outcome
            = QCoro::waitFor(StartLocation::resolve(registry.bookRepository(), *StartLocation::parse("Graph/1/2")));
        QVERIFY(outcome.place);
        // apply() sets the location and the UI state as a choice in the reader would, then starts
        // both providers loading.
        outcome.place->apply(registry);

        CurrentLocation* location = registry.location();
        QCOMPARE((QStringList { location->currentBook(), location->currentPart(), location->currentSection(),
                     location->currentChapter(), location->currentSlokaNo() }),
            (QStringList { "Graph", "null", "null", "1", "2" }));
        QCOMPARE(registry.uiState()->selectedChapter(), QStringLiteral("1"));
        QCOMPARE(registry.uiState()->selectedSlokaNo(), QStringLiteral("2"));
        // Both side panels are collapsed so the opened verse is what shows.
        QVERIFY(registry.uiState()->isLeftCollapsed() && registry.uiState()->isRightCollapsed());
        // Loading is asynchronous, so QTRY_VERIFY polls until both providers have finished before
        // their contents are checked.
        QTRY_VERIFY(!registry.shlokaProvider()->isLoading() && !registry.analysisProvider()->isLoading());
        QCOMPARE(registry.shlokaProvider()->shlokasList().size(), 3);
        // The analysis is keyed by the same five levels as the opened place.
        QCOMPARE(registry.analysisProvider()->analysisFor(), (QStringList { "Graph", "null", "null", "1", "2" }));
        QVERIFY(registry.analysisProvider()->hasAnalysis());
    }
};

QTEST_GUILESS_MAIN(TestStartLocation)
#include "tst_start_location.moc"
