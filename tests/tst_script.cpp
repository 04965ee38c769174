// Transliteration: known words in every scheme, text outside Devanagari left alone, NFC output.
#include "content/json_value.h"
#include "script/script_scheme.h"
#include "script/transliteration_engine.h"
#include "script/transliterator.h"
#include "shell/deployment_settings.h"
#include "shell/transliterate_command.h"
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include "graph/graph_provider.h"
#include "state/ui_state_provider.h"
#include "state/verse_reference.h"
#include "table/sa_data_source.h"
#include "table/workbook_exporter.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Qt Test case: each private slot runs as one test, and a slot ending in _data fills the rows that
// its namesake reads back with QFETCH, one run per row, named by the row's label.
class TestScript : public QObject {
    Q_OBJECT

private slots:
    void everySchemeBuilds();
    void knownWords_data();
    void knownWords();
    void outputIsComposed();
    void schemeKeys_data();
    void schemeKeys();
    void command_data();
    void command();
    void scriptOption_data();
    void scriptOption();
    void scriptPreference();
    void storedScriptOfWrongFormIsDevanagari();
    void tableShowsSanskritRowsInTheScript();
    void workbookCellsAreWrittenAsShown();
    void graphWordsAndRelationsInTheScript();
    void referenceText_data();
    void referenceText();

private:
    // Two-word analysis, rebuilt on each call, that the table, workbook and graph tests read in
    // three different scripts.
    AnalysisList _verse() const;
};

AnalysisList TestScript::_verse() const
{
    // Word 1.1 has a morph of the form head{tags} and a kaaraka relation "कर्ता,1.2" that points
    // at word 1.2, so it gives a link and one graph arc. Word 1.2 has "-" in both fields, and the
    // tests below expect that to give neither a link nor a second arc.
    return JsonValue::parse(R"([
        {"word": "रामः", "bgcolor": "#FFE0B2", "anvaya_no": "1.1", "poem": "रामो वनम्",
         "morph_in_context": "राम{पुं;1;एक}", "kaaraka_sambandha": "कर्ता,1.2",
         "hindi_meaning": "राम", "english_meaning": "Rama"},
        {"word": "गच्छति", "bgcolor": "#C8E6C9", "anvaya_no": "1.2", "poem": "गच्छति",
         "morph_in_context": "-", "kaaraka_sambandha": "-",
         "hindi_meaning": "जाता है", "english_meaning": "goes"}
    ])")
        .elements();
}

void TestScript::everySchemeBuilds()
{
    // Fifteen is also the number of keys listed in the command's unknown-scheme message below.
    // prepare returns an empty string when a scheme's tables build, otherwise an error text, and
    // the scheme key is printed on failure so the broken scheme is named.
    QCOMPARE(ScriptScheme::all().size(), 15);
    for (const ScriptScheme& scheme : ScriptScheme::all())
        QVERIFY2(TransliterationEngine::instance().prepare(scheme).isEmpty(), qPrintable(scheme.key));
}

void TestScript::knownWords_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each row is labelled "scheme: text", and its three C strings are decoded as UTF-8 so the
    // Devanagari and diacritic literals arrive intact.
    const auto row = [](const char* scheme, const char* text, const char* expected) {
        QTest::addRow("%s: %s", scheme, text)
            << QString::fromUtf8(scheme) << QString::fromUtf8(text) << QString::fromUtf8(expected);
    };

    // The devanagari key is the identity: the same text goes in and comes out.
    row("devanagari", "धर्मक्षेत्रे कुरुक्षेत्रे", "धर्मक्षेत्रे कुरुक्षेत्रे");

    // IAST: anusvara ṃ whatever follows it, ṛ ṝ ḷ ḹ, nasals, sibilants, candrabindu m̐, avagraha ',
    // e and o without macron, dandas, digits.
    row("iast", "संस्कृतम्", "saṃskṛtam");
    // Anusvara before a velar (ग) still comes out as ṃ, not as the nasal ṅ.
    row("iast", "संगमः", "saṃgamaḥ");
    row("iast", "कृष्णः", "kṛṣṇaḥ");
    row("iast", "धर्मक्षेत्रे कुरुक्षेत्रे", "dharmakṣetre kurukṣetre");
    row("iast", "कर्मण्येवाधिकारस्ते", "karmaṇyevādhikāraste");
    row("iast", "ज्ञानं वाङ्मयम्", "jñānaṃ vāṅmayam");
    // The standalone vowel letters ॠ ऌ ॡ and the vowel sign ॄ inside पितॄन् each map to their IAST
    // letters.
    row("iast", "ॠ ऌ ॡ पितॄन्", "ṝ ḷ ḹ pitṝn");
    row("iast", "हँसः", "ham̐saḥ");
    row("iast", "सोऽहम्", "so'ham");
    row("iast", "ऐश्वर्यम् औषधम्", "aiśvaryam auṣadham");
    // A double danda becomes "||" and a single one "|"; Devanagari digits become ASCII digits.
    row("iast", "शिवः ॥१२॥", "śivaḥ ||12||");
    row("iast", "ॐ नमः।", "oṃ namaḥ|");
    // Only Devanagari changes: Latin letters, even ISO ones, and punctuation stay as written.
    row("iast", "verse १२ (गीता) ē r̥ ṁ 'x'", "verse 12 (gītā) ē r̥ ṁ 'x'");
    // Text with no Devanagari at all comes back unchanged.
    row("iast", "Bhagavad Gita 2.47", "Bhagavad Gita 2.47");

    // ISO 15919 differs from IAST in the anusvara (ṁ), in vocalic r written r̥, and in long e and
    // o written as ē and ō.
    row("iso15919", "संस्कृतम्", "saṁskr̥tam");
    row("iso15919", "कृष्णः", "kr̥ṣṇaḥ");
    row("iso15919", "देवो ॠ ऌ", "dēvō r̥̄ l̥");
    row("iso15919", "सोऽहम्", "sō'ham");
    row("iso15919", "हँसः", "ham̐saḥ");

    // Harvard-Kyoto is plain ASCII, with capitals for long vowels, retroflexes, visarga and
    // anusvara.
    row("hk", "संस्कृतम्", "saMskRtam");
    row("hk", "कृष्णः", "kRSNaH");
    row("hk", "ज्ञानं वाङ्मयम्", "jJAnaM vAGmayam");
    // श is z, word-initial ऋ is R, and ष is S.
    row("hk", "शिवः ऋषिः", "zivaH RSiH");
    row("hk", "धर्मक्षेत्रे", "dharmakSetre");
    row("hk", "पितॄन् ऌ", "pitRRn lR");
    row("hk", "सोऽहम् १२", "so'ham 12");

    // SLP1 gives each sound one ASCII letter: ऋ is f, ष is z, ण is R, and visarga is H.
    row("slp1", "संस्कृतम्", "saMskftam");
    row("slp1", "कृष्णः", "kfzRaH");
    row("slp1", "भगवद्गीता", "BagavadgItA");
    row("slp1", "ऐश्वर्यम् औषधम्", "ESvaryam OzaDam");
    // Aspirated and retroflex stops get letters of their own: ठ W, ढ Q, छ C, झ J, घ G, ट w, फ P.
    row("slp1", "ठक्कुरः ढक्का छाया झषः घटः फलम्", "WakkuraH QakkA CAyA JazaH GawaH Palam");
    row("slp1", "ज्ञानं वाङ्मयम्", "jYAnaM vANmayam");
    // ॄ becomes F and ऌ becomes x.
    row("slp1", "पितॄन् ऌ", "pitFn x");
    // In SLP1 dandas become dots, while digits still turn into ASCII.
    row("slp1", "शिवः ॥१॥", "SivaH ..1..");

    // The Brahmic targets convert digits as well, here into Bengali digits.
    row("bengali", "राम धर्म १२३", "রাম ধর্ম ১২৩");
    row("gujarati", "राम धर्म", "રામ ધર્મ");
    row("gurmukhi", "राम", "ਰਾਮ");
    row("kannada", "राम धर्म", "ರಾಮ ಧರ್ಮ");
    row("malayalam", "राम", "രാമ");
    row("oriya", "राम धर्म", "ରାମ ଧର୍ମ");
    row("tamil", "राम", "ராம");
    row("telugu", "राम धर्म", "రామ ధర్మ");
    // Only Devanagari is replaced, so the Latin word and the parentheses in the Telugu row
    // survive.
    row("telugu", "राम (Rama)", "రామ (Rama)");
}

void TestScript::knownWords()
{
    QFETCH(QString, scheme);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The expected literal is brought to NFC before the comparison, so a row may be written
    // composed or decomposed, but the engine's output must already be composed. The second
    // comparison checks that Transliterator::display, the entry the views use, gives the engine's
    // result for the same key.
    QCOMPARE(
        TransliterationEngine::instance().convert(text, scheme), expected.normalized(QString::NormalizationForm_C));
    // The views' entry gives the same.
    QCOMPARE(Transliterator::instance()->display(text, scheme), expected.normalized(QString::NormalizationForm_C));
}

void TestScript::outputIsComposed()
{
    // Both words contain letters with a dot below (anusvara and vocalic r). These could come out
    // precomposed, or as a base letter followed by U+0323.
    const QString iast = TransliterationEngine::instance().convert(QStringLiteral("संस्कृतं कृष्णः"), QStringLiteral("iast"));
    // Being equal to its own NFC form means no sequence is left that normalisation would merge.
    QCOMPARE(iast, iast.normalized(QString::NormalizationForm_C));
    QVERIFY(iast.contains(QChar(0x1E43))); // ṃ as one letter
    QVERIFY(iast.contains(QChar(0x1E5B))); // ṛ as one letter
    QVERIFY(!iast.contains(QChar(0x0323))); // no loose dot below
}

// find is expected to ignore case and surrounding spaces. An empty expected key means find returns
// null.
void TestScript::schemeKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("found"); // "" when none
    QTest::newRow("exact") << "iast"
                           << "iast";
    QTest::newRow("any case, spaces") << " IAST "
                                      << "iast";
    QTest::newRow("harvard-kyoto") << "HK"
                                   << "hk";
    QTest::newRow("unknown") << "klingon"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestScript::schemeKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, found);
    const ScriptScheme* scheme = ScriptScheme::find(key);
    // A null result becomes a null QString, which compares equal to the empty expected key.
    QCOMPARE(scheme ? scheme->key : QString(), found);
    if (!scheme) // an unknown scheme shows the text as stored
        QCOMPARE(Transliterator::instance()->display(QStringLiteral("राम"), key), QStringLiteral("राम"));
}

// Each row runs the command in process. status is the returned exit code, and errors need only be
// a prefix of what reaches standard error.
void TestScript::command_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors"); // the start of standard error

    // Scheme keys on the command line are case-insensitive, and a single newline ends the output.
    QTest::newRow("text") << QStringList { "--transliterate", "IAST", "कृष्णः" } << QByteArray() << 0
                          << QStringLiteral("kṛṣṇaḥ\n") << QString();
    // Several words after the scheme are joined with one space and converted as one line; the
    // given standard input does not appear in the output.
    QTest::newRow("words joined") << QStringList { "--transliterate", "slp1", "राम", "सीता" } << QByteArray("ignored")
                                  << 0 << QStringLiteral("rAma sItA\n") << QString();
    // With no text arguments, standard input is converted line by line. The CR of a CRLF ending is
    // dropped, the blank line stays blank, and a last line without a newline gets one.
    QTest::newRow("each input line, blank and CRLF lines kept")
        << QStringList { "--transliterate", "hk" } << QByteArray("शिवः\r\n\nगीता १\nend") << 0
        << QStringLiteral("zivaH\n\ngItA 1\nend\n") << QString();
    // Empty input gives empty output and exit code 0, not an error.
    QTest::newRow("empty input") << QStringList { "--transliterate", "iast" } << QByteArray() << 0 << QString()
                                 << QString();
    // Exit code 2 marks a usage error, and the message names every scheme key.
    QTest::newRow("unknown scheme")
        << QStringList { "--transliterate", "klingon", "राम" } << QByteArray() << 2 << QString()
        << QStringLiteral("Unknown scheme: \"klingon\". The schemes are: devanagari, iast, iso15919, hk, slp1, itrans, velthuis, "
                          "bengali, gujarati, gurmukhi, kannada, malayalam, oriya, tamil, telugu.\n");
    // Only the start of this message is fixed, because errors is matched as a prefix.
    QTest::newRow("no scheme") << QStringList { "--transliterate" } << QByteArray() << 2 << QString()
                               << QStringLiteral("Missing value after '--transliterate'.");
}

void TestScript::command()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // The input and both output streams are in-memory buffers, so the command's reads and writes
    // can be checked byte for byte without a child process.
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QByteArray outBytes;
    QByteArray errBytes;
    QBuffer out(&outBytes);
    QBuffer err(&errBytes);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // A program name comes first, where argv[0] would be, so run sees the same list shape as it
    // would from main.
    QCOMPARE(TransliterateCommand::run(QStringList { "quilloras" } + args, in, out, err), status);
    QCOMPARE(QString::fromUtf8(outBytes), output);
    // When no error text is expected, standard error must stay empty. Otherwise its start must
    // match, and the actual bytes are printed if it does not.
    if (errors.isEmpty())
        QCOMPARE(QString::fromUtf8(errBytes), QString());
    else
        QVERIFY2(QString::fromUtf8(errBytes).startsWith(errors), errBytes.constData());
}

void TestScript::scriptOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("script"); // null: not given
    QTest::addColumn<bool>("ok");
    QTest::newRow("not given") << QStringList {} << QString() << true;
    // A given key is checked against the schemes and kept as its lower-case key.
    QTest::newRow("given, any case") << QStringList { "--script", "ISO15919" } << QStringLiteral("iso15919") << true;
    // An unknown key makes parsing fail and leaves script null.
    QTest::newRow("unknown") << QStringList { "--script", "latin" } << QString() << false;
    // A bare text argument is accepted only after --transliterate; on its own it makes parsing
    // fail.
    QTest::newRow("text only with --transliterate") << QStringList { "कृष्णः" } << QString() << false;
}

void TestScript::scriptOption()
{
    QFETCH(QStringList, args);
    QFETCH(QString, script);
    QFETCH(bool, ok);
    // An empty process environment is passed, so only the given arguments decide the result.
    const DeploymentSettings s
        = DeploymentSettings::fromCommandLine(QStringList { "quilloras" } + args, QProcessEnvironment(), "/x");
    QCOMPARE(s.ok(), ok);
    QCOMPARE(s.script, script);
    // For the unknown key, the error text must quote the whole list of valid keys.
    if (args.contains("latin"))
        QVERIFY(s.errorText.contains(ScriptScheme::keyList()));
}

void TestScript::scriptPreference()
{
    // The cookie store is pointed at a file in a temporary folder, so what this provider writes
    // can be read back by a second one.
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    {
        // This provider lives in an inner scope and is destroyed before the store is reopened, as
        // it would be at the end of a process.
        UIStateProvider ui;
        QCOMPARE(ui.script(), QStringLiteral("devanagari"));
        // Set before the spies exist, so the counts below include only script changes. The restart
        // later shows this value kept.
        ui.setTableColorOpacity(0.3);
        QSignalSpy script(&ui, &UIStateProvider::scriptChanged);
        QSignalSpy changed(&ui, &UIStateProvider::changed);
        // The key is folded to lower case, and one scriptChanged and one changed are emitted.
        ui.setScript("IAST");
        QCOMPARE(ui.script(), QStringLiteral("iast"));
        QCOMPARE(script.size(), 1);
        QCOMPARE(changed.size(), 1);
        // Neither a repeated key nor an unknown one emits or changes anything, so both counts stay
        // at 1.
        ui.setScript("iast"); // the same: nothing to announce
        ui.setScript("klingon"); // unknown: ignored
        QCOMPARE(ui.script(), QStringLiteral("iast"));
        QCOMPARE(script.size(), 1);
        QCOMPARE(changed.size(), 1);
        // startInScript changes the shown script and emits scriptChanged, yet the restart below
        // still reads iast.
        ui.startInScript("slp1"); // the command line's choice: shown, announced, not stored
        QCOMPARE(ui.script(), QStringLiteral("slp1"));
        QCOMPARE(script.size(), 2);
    }
    // Pointing the store at the same path again makes the next provider read what the first one
    // left.
    CookieStore::instance().useStorageForTests(path); // a new process over the same store file
    UIStateProvider restarted;
    QCOMPARE(restarted.script(), QStringLiteral("iast"));
    QCOMPARE(restarted.tableColorOpacity(), 0.3); // the other preferences are kept beside it
    // The other tests begin with this same call with an empty path, so this leaves the store as
    // they expect it.
    CookieStore::instance().useStorageForTests(QString());
}

void TestScript::storedScriptOfWrongFormIsDevanagari()
{
    CookieStore::instance().useStorageForTests(QString());
    // An unknown key, an empty value and a value with a percent escape each make a fresh provider
    // fall back to devanagari.
    for (const QString& stored : { QStringLiteral("latin"), QString(), QStringLiteral("iast%3B") }) {
        CookieStore::instance().assign(
            CookieManager::cookieDefinition(CookieManager::scriptName, stored, QDateTime::currentDateTimeUtc()));
        QCOMPARE(UIStateProvider().script(), QStringLiteral("devanagari"));
    }
    // A known key stored in another case is accepted and folded to lower case.
    CookieStore::instance().assign(
        CookieManager::cookieDefinition(CookieManager::scriptName, "Telugu", QDateTime::currentDateTimeUtc()));
    QCOMPARE(UIStateProvider().script(), QStringLiteral("telugu"));
}

void TestScript::tableShowsSanskritRowsInTheScript()
{
    CookieStore::instance().useStorageForTests(QString());
    UIStateProvider ui;
    ui.setScript("iast");
    // The key list fixes the row order: 0 anvaya_no, 1 poem, 2 morph_in_context, 3 hindi_meaning,
    // 4 english_meaning. Column 0 holds the row labels, and column n holds the word at index n -
    // 1.
    const QStringList keys { "anvaya_no", "poem", "morph_in_context", "hindi_meaning", "english_meaning" };
    SADataSource source(_verse(), keys, &ui);
    // The headings and the Sanskrit rows follow the script; the Hindi and English rows and the row
    // labels do not.
    QCOMPARE(source.headingText(1), QStringLiteral("rāmaḥ"));
    QCOMPARE(source.cellValue(1, 1), QStringLiteral("rāmo vanam"));
    QCOMPARE(source.cellValue(0, 1), QStringLiteral("1.1"));
    QCOMPARE(source.cellValue(3, 2), QStringLiteral("जाता है")); // Hindi stays as written
    QCOMPARE(source.cellValue(4, 2), QStringLiteral("goes"));
    QCOMPARE(source.cellValue(3, 0), QStringLiteral("hindi_meaning")); // row labels are keys
    // The link shows the word in the script and looks it up as stored.
    const QModelIndex link = source.index(2, 1);
    QVERIFY(source.data(link, SADataSource::IsLinkRole).toBool());
    QCOMPARE(source.data(link, SADataSource::LinkHeadRole).toString(), QStringLiteral("rāma"));
    QCOMPARE(source.data(link, SADataSource::LinkRestRole).toString(), QStringLiteral("{puṃ;1;eka}"));
    QCOMPARE(source.data(link, SADataSource::LookupWordRole).toString(), QStringLiteral("राम"));
    QVERIFY(!source.data(source.index(2, 2), SADataSource::IsLinkRole).toBool()); // "-"
    // storedValue bypasses the script and returns the text as it is in the analysis.
    QCOMPARE(source.storedValue(1, 1), QStringLiteral("रामो वनम्"));
    // Column 1's key is word 1.1's bgcolor followed by #0.
    QCOMPARE(source.columnKey(1), QStringLiteral("#FFE0B2#0"));
}

void TestScript::workbookCellsAreWrittenAsShown()
{
    CookieStore::instance().useStorageForTests(QString());
    UIStateProvider ui;
    ui.setScript("slp1");
    // Only the poem and hindi_meaning rows are exported, in SLP1.
    SADataSource source(_verse(), { "poem", "hindi_meaning" }, &ui);
    QTemporaryDir dir;
    const QString path = dir.filePath("verse.xlsx");
    QString error;
    // tableOf takes the cells as the data source shows them; writeFile fills error on failure, and
    // that text is printed.
    QVERIFY2(WorkbookExporter::writeFile(WorkbookExporter::tableOf(source), path, &error), qPrintable(error));

    // The workbook is read back by a Python helper from the source tree. /usr/bin/python3 is tried
    // first; otherwise python3 is looked up on the PATH.
    const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
    QProcess reader;
    reader.start(python, { QStringLiteral(QUILLORAS_SOURCE_DIR "/tests/support/read_workbook.py"), path });
    // The helper has up to 60 seconds. It prints JSON whose cells array holds one array per sheet
    // row, each cell an object with a value.
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["cells"].toArray();
    const auto cell = [&](int row, int column) { return rows[row].toArray()[column].toObject()["value"].toString(); };
    // Row 0 is the heading row: the label Word, then the words in SLP1 (छ gives C in gacCati).
    // Each later row starts with its key.
    QCOMPARE(cell(0, 0), QStringLiteral("Word"));
    QCOMPARE(cell(0, 1), QStringLiteral("rAmaH"));
    QCOMPARE(cell(0, 2), QStringLiteral("gacCati"));
    QCOMPARE(cell(1, 0), QStringLiteral("poem"));
    QCOMPARE(cell(1, 1), QStringLiteral("rAmo vanam"));
    // The Hindi cell is written as stored, as it is in the table.
    QCOMPARE(cell(2, 2), QStringLiteral("जाता है"));
}

void TestScript::graphWordsAndRelationsInTheScript()
{
    // A new provider shows the stored Devanagari until a script is set.
    GraphProvider graph;
    graph.setAnalysis(_verse());
    graph.setSelectedWord(1);
    QCOMPARE(graph.graph().nodes()[0].text, QStringLiteral("रामः"));

    QSignalSpy changed(&graph, &GraphProvider::changed);
    // One setScript emits exactly one changed signal.
    graph.setScript("hk");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(graph.selectedWord(), 1); // a script change keeps the selection
    QCOMPARE(graph.graph().nodes()[0].text, QStringLiteral("rAmaH"));
    QCOMPARE(graph.graph().nodes()[1].text, QStringLiteral("gacchati"));
    // Only word 1.1 has a relation, so there is one arc. Its label कर्ता is converted along with
    // the words, giving kartA in Harvard-Kyoto.
    QCOMPARE(graph.graph().arcs().size(), 1);
    QCOMPARE(graph.graph().arcs()[0].relation, QStringLiteral("kartA"));
    // The first two lines of the word details are the converted morph and the English meaning as
    // stored.
    QCOMPARE(graph.wordDetails(0).section(u'\n', 0, 1), QStringLiteral("rAma{puM;1;eka}\nRama"));

    // Going back to devanagari restores the stored text.
    graph.setScript("devanagari");
    QCOMPARE(graph.graph().nodes()[0].text, QStringLiteral("रामः"));
}

void TestScript::referenceText_data()
{
    // "null" marks a level the book lacks; an empty string marks a level left unnamed.
    QTest::addColumn<QStringList>("place"); // book, part, section, chapter, verse
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    const QStringList lines { "धर्मक्षेत्रे कुरुक्षेत्रे", "मामकाः ॥ १ ॥" };
    // A flat book's heading is the book name and chapter.verse, followed by each verse line on a
    // line of its own.
    QTest::newRow("flat book, Devanagari") << QStringList { "Bhagavad Gita", "null", "null", "1", "1" } << "devanagari"
                                           << "Bhagavad Gita 1.1\nधर्मक्षेत्रे कुरुक्षेत्रे\nमामकाः ॥ १ ॥";
    QTest::newRow("flat book, IAST") << QStringList { "Bhagavad Gita", "null", "null", "1", "1" } << "iast"
                                     << "Bhagavad Gita 1.1\ndharmakṣetre kurukṣetre\nmāmakāḥ || 1 ||";
    // Part and section follow the book, separated by commas, before chapter.verse. The danda line
    // becomes "|| 1 ||" with its spaces kept.
    QTest::newRow("part and section") << QStringList { "Ramayana", "Bala Kanda", "Sarga 2", "2", "1" } << "hk"
                                      << "Ramayana, Bala Kanda, Sarga 2 2.1\ndharmakSetre kurukSetre\nmAmakAH || 1 ||";
    // The empty part is left out, and the Devanagari book name, section name and digits २ and ५
    // are converted like the verse.
    QTest::newRow("unnamed part left out, Devanagari names in the script")
        << QStringList { "सुभाषितानि", "", "नीतिः", "२", "५" } << "iast"
        << "subhāṣitāni, nītiḥ 2.5\ndharmakṣetre kurukṣetre\nmāmakāḥ || 1 ||";
}

void TestScript::referenceText()
{
    QFETCH(QStringList, place);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    const QStringList lines { "धर्मक्षेत्रे कुरुक्षेत्रे", "मामकाः ॥ १ ॥" };
    // The five place fields are passed in order, followed by the verse lines and the script key.
    QCOMPARE(VerseReference::text(place[0], place[1], place[2], place[3], place[4], lines, script), expected);
}

// Runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"
