// The reader's command line as a user meets it: the program run with no display, its exit status
// and what it prints.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT

    QTemporaryDir _home; // the reader's settings and stored preferences go here, not the user's

    struct Run {
        int status = -1;
        QString out;
        QString err;
    };
    // The reader with no display at all: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
    Run run(const QStringList& args, const QString& userLibrary = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!userLibrary.isEmpty())
            env.insert("QUILLORAS_USER_LIBRARY", userLibrary);
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        env.insert("HOME", _home.path());
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        env.insert("XDG_DATA_HOME", _home.filePath("data"));
        QProcess reader;
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral(QUILLORAS_EXECUTABLE), args);
        if (!reader.waitForFinished(60000)) {
            reader.kill();
            reader.waitForFinished();
            return {};
        }
        return { reader.exitStatus() == QProcess::NormalExit ? reader.exitCode() : -1,
            QString::fromUtf8(reader.readAllStandardOutput()), QString::fromUtf8(reader.readAllStandardError()) };
    }

private slots:
    // What needs no window answers without a display, before any platform is loaded.
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("firstLine"); // the first line(s) of standard error when the status is not 0, else of the output
        QTest::newRow("unknown option") << QStringList { "--foo" } << 2 << "Unknown option 'foo'.";
        QTest::newRow("unknown option after a good one") << QStringList { "--theme", "dark", "--foo=1" } << 2
                                                         << "Unknown option 'foo'.";
        QTest::newRow("stray argument") << QStringList { "verse" } << 2 << "Unexpected argument: verse";
        QTest::newRow("option without its value") << QStringList { "--open" } << 2
                                                  << "Missing value after '--open'.";
        QTest::newRow("version") << QStringList { "--version" } << 0 << "Quilloras 0.1";
        QTest::newRow("help") << QStringList { "--help" } << 0
                              << "Usage: ";
        QTest::newRow("transliteration") << QStringList { "--transliterate", "iast", "रामः" } << 0 << "rāmaḥ";
        QTest::newRow("scan") << QStringList { "--scan", "धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः । मामकाः पाण्डवाश्चैव किमकुर्वत सञ्जय ॥" }
                              << 0 << "धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः";
        QTest::newRow("look-up") << QStringList { "--lookup", "zzzz" } << 1 << "No dictionary entries found.";
        // One letter from a headword of the bundled dictionary: the nearest headwords are offered.
        QTest::newRow("look-up, near a headword") << QStringList { "--lookup", "dharmo" } << 1
                                                  << "No dictionary entries found.\nDid you mean: धर्म";
        QTest::newRow("a place of the wrong form") << QStringList { "--open", "a/b" } << 2
                                                    << "Cannot open \"a/b\": a verse is named as "
                                                       "BOOK/PART/SECTION/CHAPTER/VERSE, BOOK/CHAPTER/VERSE in a book "
                                                       "without parts and sections, or as \"Copy reference\" writes it "
                                                       "(\"Book Chapter.Verse\")";
    }
    void answersWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, firstLine);
        const Run done = run(args);
        QCOMPARE(done.status, status);
        const QString shown = status == 0 || args.contains("--lookup") ? done.out : done.err;
        QVERIFY2(shown.section(u'\n', 0, int(firstLine.count(u'\n'))).startsWith(firstLine), qPrintable(shown));
        QVERIFY2(!done.err.contains("display"), qPrintable(done.err));
    }

    // The window-less commands load no graphics, QML or font library: the dynamic loader's own
    // record of the files it opened for a lookup names none of them.
    void commandsLoadNoGraphics()
    {
        QTemporaryDir record;
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home.path());
        env.insert("LD_DEBUG", "files");
        env.insert("LD_DEBUG_OUTPUT", record.filePath("loader"));
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral(QUILLORAS_EXECUTABLE), { "--lookup", "dharma" });
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        QString opened;
        for (const QString& name : QDir(record.path()).entryList(QDir::Files)) {
            QFile file(record.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            opened += QString::fromUtf8(file.readAll());
        }
        QVERIFY2(opened.contains("libQt6Core"), "the loader's record is empty");
        for (const char* library : { "libQt6Gui", "libQt6Qml", "libQt6Quick", "libfontconfig", "libxlsxwriter" })
            QVERIFY2(!opened.contains(QLatin1String(library)), library);
    }

    // A picture of a place: taken when the library has the place, refused (status 2) when not.
    void pictureOfAPlace_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("error"); // "" when the picture is taken
        QTest::newRow("reference of a section's verse") << "Subhashitani, Niti 2.3" << "";
        QTest::newRow("path with the section as its level") << "subhashitani/niti/2/3" << "";
        QTest::newRow("reference of a flat book's verse") << "Bhagavad Gita 1.2" << "";
        QTest::newRow("no such book") << "Nonexistent/1/1"
                                      << "Cannot open \"Nonexistent/1/1\": there is no book \"Nonexistent\" in the "
                                         "library";
        QTest::newRow("no such verse") << "Bhagavad Gita/1/99"
                                       << "Cannot open \"Bhagavad Gita/1/99\": chapter \"1\" has no verse \"99\"";
    }
    void pictureOfAPlace()
    {
        QFETCH(QString, place);
        QFETCH(QString, error);
        const QString file = _home.filePath(QStringLiteral("shot.png"));
        QFile::remove(file);
        const Run done = run({ "--open", place, "--screenshot", file, "--size", "1000x700" });
        if (error.isEmpty()) {
            QCOMPARE(done.status, 0);
            QVERIFY(QFileInfo(file).size() > 0);
        } else {
            QCOMPARE(done.status, 2);
            // The reason is the last line (the loads write their console lines before it).
            QCOMPARE(done.err.trimmed().section(u'\n', -1), error);
            QVERIFY(!QFile::exists(file));
        }
    }

    // Corpus files as a user imports them: a parsed chapter, an unparsed one of the older layout and a
    // TEI edition become a library that the reader searches and opens; as the user's own library,
    // its verses are found after the site's and marked.
    void importedTexts()
    {
        const QString data = QStringLiteral(QUILLORAS_TEST_DATA "/corpus/published/");
        const QString site = _home.filePath(QStringLiteral("imported"));
        const Run imported = run({ "--import-text", data + "mbh_parsed.conllu", data + "kumarasambhava_unparsed.conllu",
            data + "raghuvamsa_tei.xml", "--output", site });
        QCOMPARE(imported.status, 0);
        QCOMPARE(imported.out.section(u'\n', 0, 0),
            QStringLiteral("Imported 3 books: 5 chapters, 6 verses (3 with an analysis, 31 words) from 3 files; "
                           "0 pieces skipped."));

        const Run lemma = run({ "--site", site, "--search", QStringLiteral("ātman") });
        QCOMPARE(lemma.status, 0);
        QCOMPARE(lemma.out, QStringLiteral("Kumārasaṃbhava 1.1\tदेवतात्मा\n"));
        const Run word = run({ "--site", site, "--search", QStringLiteral("pārvatīparameśvarau") });
        QCOMPARE(word.status, 0);
        QCOMPARE(word.out, QStringLiteral("Raghuvaṃśa, 1 maṅgala.1\tपार्वतीपरमेश्वरौ\n"));
        const Run verb = run({ "--site", site, "--search", QStringLiteral("udīray") });
        QCOMPARE(verb.out, QStringLiteral("Mahābhārata, 1 1.1\tउदीरयेत्\n"));

        for (const QString& place : { QStringLiteral("Mahābhārata/1/1/1"), QStringLiteral("Kumārasaṃbhava/1/1"),
                 QStringLiteral("Raghuvaṃśa/1/maṅgala/1") }) {
            const QString file = _home.filePath(QStringLiteral("imported.png"));
            QFile::remove(file);
            const Run shown = run({ "--site", site, "--open", place, "--screenshot", file, "--size", "1000x700" });
            QVERIFY2(shown.status == 0, qPrintable(place + u'\n' + shown.err));
            QVERIFY(QFileInfo(file).size() > 0);
        }

        // The same library as the user's own, beside the bundled one.
        const Run both = run({ "--search", QStringLiteral("vande") }, site);
        QCOMPARE(both.status, 0);
        QCOMPARE(both.out.split(u'\n', Qt::SkipEmptyParts).last(),
            QStringLiteral("Raghuvaṃśa, 1 maṅgala.1\tवन्दे\tyour library"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
