// Offline SQLite dictionaries: files built by the reader's importer, looked up read-only, one
// file or a folder of them; the dictionary setting that chooses them; `quilloras --lookup` and
// `quilloras --import-dictionary`.

#include "content/api_client.h"
#include "content/book_repository.h"
#include "content/content_error.h"
#include "content/dictionary_source.h"
#include "content/sqlite_dictionary.h"
#include "lexicon/content_lexicon.h"
#include "lexicon/dictionary_shelf.h"
#include "lexicon/dictionary_importer.h"
#include "lexicon/import_command.h"
#include "loopback_server.h"
#include "search/query_reader.h"
#include "shell/deployment_settings.h"
#include "shell/lookup_command.h"
#include "wait_for_result.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Dictionary names used by the fixtures. They contain spaces and parentheses, and importerReadsTsv
// also uses them as file names to show that a TSV dictionary takes its file's base name.
const QString kGloss = QStringLiteral("Glosses (test)");
const QString kNotes = QStringLiteral("Notes (test)");

// A failed open records a failure, and QVERIFY returns from this helper only, so the calling test
// carries on and fails at its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// An unreadable file yields empty bytes, which then fail the caller's comparison instead of
// aborting.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Imports the files into output, refusing any bad row; the failure's text, or "" when imported.
QString importStrictly(const QStringList& files, const QString& output, const QString& name = QString())
{
    // Strict mode is what turns the importer's refusal of a bad row into a thrown ContentError.
    // The name is left empty unless the caller gives one.
    DictionaryImporter::Options options;
    options.files = files;
    options.output = output;
    options.name = name;
    options.strict = true;
    try {
        DictionaryImporter::run(options);
    } catch (const ContentError& error) {
        return error.text();
    }
    return QString();
}

// A dictionary file built from a JSON array (and forms, when given) in folder/name.
QString buildFrom(const QString& folder, const QString& name, const QByteArray& json, const QByteArray& forms = {})
{
    // The JSON (and the forms TSV, if given) are written beside the output under the same base
    // name, then imported together into base.sqlite. An empty return means the import failed;
    // callers check with isEmpty.
    const QString base = QDir(folder).filePath(name);
    writeFile(base + ".json", json);
    QStringList files { base + ".json" };
    if (!forms.isEmpty()) {
        writeFile(base + ".forms.tsv", forms);
        files << base + ".forms.tsv";
    }
    const QString failure = importStrictly(files, base + ".sqlite");
    if (!failure.isEmpty())
        qWarning().noquote() << failure;
    return failure.isEmpty() ? base + ".sqlite" : QString();
}

// One "word | dict | meaning" line per entry, in the order returned. Comparisons against these
// lists therefore check order as well as content.
QStringList describe(const QList<DictionaryEntry>& entries)
{
    QStringList lines;
    for (const DictionaryEntry& entry : entries)
        lines << entry.word + " | " + entry.dict + " | " + entry.meaning;
    return lines;
}

// An empty result means the lookup did not throw, which the unreadable-dictionary checks treat as
// a failure.
QString failureOf(SqliteDictionary& dictionary, const QString& word)
{
    try {
        dictionary.lookup(word);
    } catch (const ContentError& error) {
        return error.text();
    }
    return QString();
}

} // namespace

class TestSqliteDictionary : public QObject {
    Q_OBJECT
private slots:
    // ContentLexicon is installed before any dictionary is built or read. The main dictionary is
    // built once here and shared by several tests.
    void initTestCase();

    void lookupHitsMissesAndForms();
    void normalisedKeys_data();
    void normalisedKeys();
    void folderMergesInFileNameOrder();
    void unreadableDictionaries_data();
    void unreadableDictionaries();
    void lookupsNeverWrite();

    void importCommand();
    void importerReadsTsv();

    void sourceFollowsTheSetting();
    void dictionarySetting_data();
    void dictionarySetting();
    void lookupCommand();
    // Last: it leaves the reader's list of dictionaries open for the rest of the process.
    void serviceAndAddedDictionaries();

private:
    // Lives for the whole test case, so the main dictionary and the per-row files of
    // normalisedKeys stay in one folder until the object is destroyed.
    QTemporaryDir _dir;
    QString _main; // the dictionary of lookupHitsMissesAndForms and the lookup command
};

void TestSqliteDictionary::initTestCase()
{
    ContentLexicon::install();
    QVERIFY(_dir.isValid());
    // Two entries for गम् in two dictionaries, then one for राम written with lowercase keys, so
    // both key spellings must be accepted. The forms table starts with a '#' header line and maps
    // each inflected form to its headword.
    _main = buildFrom(_dir.path(), "main",
        QStringLiteral(R"([
  {"Word": "गम्", "DICT": "%1", "Meaning": "to go;  to move | Lit. going; walking -- (2) a way"},
  {"Word": "गम्", "DICT": "%2", "Meaning": "root of the first class"},
  {"word": "राम", "dict": "%1", "meaning": "Rama &amp; pleasing"}
])")
            .arg(kGloss, kNotes)
            .toUtf8(),
        "# form\theadword\nगच्छति\tगम्\nरामः\tराम\nरामेण\tराम\n");
    QVERIFY(!_main.isEmpty());
}

void TestSqliteDictionary::lookupHitsMissesAndForms()
{
    SqliteDictionary dictionary(_main);
    const QStringList gam { "गम् | " + kGloss + " | to go;  to move | Lit. going; walking -- (2) a way",
        "गम् | " + kNotes + " | root of the first class" };
    // Entries for one word come back in the order they were written in the source.
    QCOMPARE(describe(dictionary.lookup("गम्")), gam);
    // An inflected form finds its headword's entries; the answer keeps the headword's spelling.
    QCOMPARE(describe(dictionary.lookup("गच्छति")), gam);
    // "&amp;" comes back as written: the dictionary stores the entity text, not a decoded
    // ampersand.
    QCOMPARE(describe(dictionary.lookup("रामेण")), QStringList { "राम | " + kGloss + " | Rama &amp; pleasing" });
    QVERIFY(dictionary.lookup("अस्").isEmpty());
    // The empty word and a lone zero-width joiner both find nothing. Normalisation removes a stray
    // joiner, so the second behaves like the first.
    QVERIFY(dictionary.lookup("").isEmpty());
    QVERIFY(dictionary.lookup("\u200D").isEmpty());
    QVERIFY(dictionary.lookup("गम").isEmpty()); // a prefix of a key is not the key
}

void TestSqliteDictionary::normalisedKeys_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    // U+0958 is one of the nukta letters Unicode excludes from composition. NFC therefore keeps it
    // as क + nukta, which is why both spellings must reach one key.
    const QString qaPrecomposed = QStringLiteral("\u0958"); // क़
    const QString qaDecomposed = QStringLiteral("\u0915\u093C"); // क + nukta
    QTest::newRow("nukta letter stored precomposed, asked decomposed")
        << qaPrecomposed + "लम" << qaDecomposed + "लम" << true;
    QTest::newRow("nukta letter stored decomposed, asked precomposed")
        << QStringLiteral("\u0921\u093Cर") << QStringLiteral("\u095Cर") << true; // ड़
    // Unlike U+0958..U+095F, U+0929 is not excluded from composition, so NFC folds न + nukta into
    // it.
    QTest::newRow("nnna composes under NFC") << QStringLiteral("\u0929ा") << QStringLiteral("\u0928\u093Cा") << true;
    QTest::newRow("stray ZWJ in the asked word") << "क्षत्र" << QStringLiteral("क्\u200Dषत्र") << true;
    QTest::newRow("ZWNJ in the stored word") << QStringLiteral("सद्\u200Cगुण") << "सद्गुण" << true;
    QTest::newRow("ZWJ between letter and nukta")
        << QStringLiteral("\u095Bरा") << QStringLiteral("\u091C\u200D\u093Cरा") << true; // ज़
    // Latin transliteration with dots below, precomposed on one side and decomposed on the other.
    QTest::newRow("same word, NFC and NFD")
        << QStringLiteral("k\u1E5B\u1E63\u1E47a") << QStringLiteral("kr\u0323s\u0323n\u0323a") << true;
    QTest::newRow("white space around the asked word") << "भू"
                                                       << " भू\n"
                                                       << true;
    // Dropping the nukta would make क़मल and कमल the same key; they must stay distinct.
    QTest::newRow("the nukta is not dropped") << "कमल" << qaDecomposed + "मल" << false;
}

void TestSqliteDictionary::normalisedKeys()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);

    // Keys are normalised by the importer and the asked word by the reader, the same way.
    const QByteArray json = QStringLiteral(R"([{"Word": "%1", "DICT": "T", "Meaning": "m"}])").arg(stored).toUtf8();
    // Each row builds its own file, named by a hash of its data tag, in the shared temporary
    // folder.
    const QString file = buildFrom(_dir.path(), "norm_" + QString::number(qHash(QTest::currentDataTag())), json);
    QVERIFY(!file.isEmpty());
    SqliteDictionary dictionary(file);
    const QList<DictionaryEntry> entries = dictionary.lookup(asked);
    QCOMPARE(entries.size(), found ? 1 : 0);
    if (found) {
        // The answer carries the headword as stored, not its normalised key.
        QCOMPARE(entries.first().word, stored); // answered as written in the source
        // The same normalisation is reached as a forms key too.
        QCOMPARE(SqliteDictionary::normalisedKey(asked), SqliteDictionary::normalisedKey(stored));
    }
}

// A folder opened as one dictionary merges every *.sqlite file in it, sorted by file name. Rows
// keep their order within each file.
void TestSqliteDictionary::folderMergesInFileNameOrder()
{
    QTemporaryDir folder;
    const auto entry = [](const QString& dict, const QString& meaning) {
        return QStringLiteral(R"({"Word": "धर्म", "DICT": "%1", "Meaning": "%2"})").arg(dict, meaning);
    };
    // Built in another order than their names sort in; rows in each file keep their order.
    QVERIFY(!buildFrom(folder.path(), "b", ("[" + entry("B", "b1") + "," + entry("B", "b2") + "]").toUtf8()).isEmpty());
    QVERIFY(!buildFrom(folder.path(), "a", ("[" + entry("A", "a2") + "," + entry("A", "a1") + "]").toUtf8()).isEmpty());
    // A file of forms only leads to headwords of the other files.
    writeFile(folder.filePath("z.forms.tsv"), "धर्मेण\tधर्म\n");
    // Importing a forms file alone gives a dictionary with no entries of its own. Its form धर्मेण
    // must still resolve to the headword held in a and b.
    QCOMPARE(importStrictly({ folder.filePath("z.forms.tsv") }, folder.filePath("z.sqlite")), QString());
    writeFile(folder.filePath("notes.txt"), "not a dictionary"); // only *.sqlite files count

    // The folder path, not a file, is handed to the dictionary.
    SqliteDictionary dictionary(folder.path());
    const QStringList expected { "धर्म | A | a2", "धर्म | A | a1", "धर्म | B | b1", "धर्म | B | b2" };
    QCOMPARE(describe(dictionary.lookup("धर्म")), expected);
    // The form from z finds the same merged list as the headword itself.
    QCOMPARE(describe(dictionary.lookup("धर्मेण")), expected);
}

void TestSqliteDictionary::unreadableDictionaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << "missing.sqlite"
                                  << "does not exist";
    QTest::newRow("folder without dictionaries") << "empty-folder"
                                                 << "holds no dictionary file";
    QTest::newRow("text file") << "text.sqlite"
                               << "could not be read: it is not a dictionary file.";
    QTest::newRow("empty file") << "empty.sqlite"
                                << "could not be read: it holds no dictionary entries.";
    QTest::newRow("other SQLite file") << "other.sqlite"
                                       << "could not be read: it holds no dictionary entries.";
    QTest::newRow("damaged file") << "damaged.sqlite"
                                  << "could not be read: the file is damaged.";
}

void TestSqliteDictionary::unreadableDictionaries()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // Each name chooses how the unreadable dictionary is produced. "missing.sqlite" needs nothing,
    // since the file is simply never created.
    if (name == "empty-folder") {
        QVERIFY(QDir().mkdir(path));
        writeFile(path + "/readme.txt", "nothing here");
    } else if (name == "text.sqlite") {
        writeFile(path, "word\tmeaning\nगम्\tto go\n");
    } else if (name == "empty.sqlite") {
        writeFile(path, "");
    } else if (name == "other.sqlite") {
        // A valid SQLite database with an unrelated table must fail the same way as an empty file:
        // no dictionary entries.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else if (name == "damaged.sqlite") {
        // A real dictionary whose pages after the first were overwritten.
        QByteArray tsv;
        // 2000 rows make the file larger than 16 pages of 4096 bytes, as the check below confirms.
        // Overwriting everything after the first 4096 bytes damages its pages while leaving the
        // first intact.
        for (int i = 0; i < 2000; ++i)
            tsv += "word" + QByteArray::number(i) + "\tmeaning " + QByteArray::number(i) + "\n";
        writeFile(folder.filePath("big.tsv"), tsv);
        // A TSV input gets no name from its rows, so the dictionary name "D" is passed explicitly.
        QCOMPARE(importStrictly({ folder.filePath("big.tsv") }, path, "D"), QString());
        QByteArray bytes = readFile(path);
        QVERIFY(bytes.size() > 16 * 4096);
        // Every byte after the first 4096 is replaced with a pattern that varies with its offset.
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(0x5A ^ (i & 0xFF));
        writeFile(path, bytes);
    }

    SqliteDictionary dictionary(path);
    // word7 is one of the 2000 rows, so in the damaged case the failure comes from the damage, not
    // from a miss.
    const QString failure = failureOf(dictionary, "word7");
    QVERIFY2(failure.startsWith("Exception: The dictionary "), qPrintable(failure));
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    QVERIFY2(failure.contains(name), qPrintable(failure)); // names the file or folder
    // Failing again, the same way, is no crash and no stale state.
    QCOMPARE(failureOf(dictionary, "word7"), failure);

    // Once the dictionary is fixed, the next lookup opens it afresh.
    if (name == "missing.sqlite" || name == "text.sqlite") {
        QFile::remove(path);
        QVERIFY(QFile::copy(_main, path));
        QCOMPARE(dictionary.lookup("राम").size(), 1);
    }
}

void TestSqliteDictionary::lookupsNeverWrite()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("ro.sqlite");
    QVERIFY(QFile::copy(_main, path));
    // Owner and group may only read, so any attempt to open the file for writing would fail.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        SqliteDictionary dictionary(path);
        for (const QString& word : { "गम्", "गच्छति", "अस्", "राम" })
            dictionary.lookup(word);
    }
    QCOMPARE(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // No journal or other companion file was made beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "ro.sqlite" });
}

// Exit code 0 means imported, 1 means an input could not be imported, and 2 means the command line
// itself was wrong.
void TestSqliteDictionary::importCommand()
{
    QTemporaryDir folder;
    const QString out = folder.filePath("out.sqlite");
    writeFile(folder.filePath("good.json"), R"([{"Word": "गम्", "DICT": "G", "Meaning": "to go"}])");
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary", folder.filePath("good.json"), "--output", out }), 0);
    const QByteArray built = readFile(out);
    QVERIFY(!built.isEmpty());

    // The second row has no Meaning, which is the bad row the strict run must refuse.
    writeFile(folder.filePath("bad.json"), R"([
  {"Word": "भू", "DICT": "G", "Meaning": "to be"},
  {"Word": "अस्", "DICT": "G"}
])");
    // --strict refuses the file: the earlier output stays, and nothing is left beside it.
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary", folder.filePath("bad.json"), "--strict",
                 "--output=" + out }),
        1);
    // The refused import must leave the earlier output byte for byte as it was.
    QCOMPARE(readFile(out), built);
    // Matches journals or other companions of the output, and hidden temporary files, any of which
    // a failed import might leave.
    QCOMPARE(QDir(folder.path()).entryList({ "*.sqlite*", ".*.tmp" }, QDir::Files | QDir::Hidden),
        QStringList { "out.sqlite" });
    // Without it, the good entries are imported and the bad one counted.
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary", folder.filePath("bad.json"), "--output", out }), 0);
    SqliteDictionary dictionary(out);
    QCOMPARE(describe(dictionary.lookup("भू")), QStringList { "भू | G | to be" });

    // Usage faults are told apart from bad files.
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary" }), 2);
    // Unknown option.
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary", "x.json", "--colour" }), 2);
    // A missing input is a bad file (1), not a usage fault.
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary", folder.filePath("none.json"), "--output", out }), 1);
    // An unknown headword scheme is also reported as 1, like a bad input, not as a usage fault.
    QCOMPARE(ImportCommand::run({ "quilloras", "--import-dictionary", folder.filePath("good.json"), "--output", out,
                 "--headword-scheme", "klingon" }),
        1);
}

void TestSqliteDictionary::importerReadsTsv()
{
    QTemporaryDir folder;
    // A byte order mark, CRLF line ends, blank lines and comments; one dictionary per file, named after it.
    writeFile(folder.filePath(kGloss + ".tsv"), "\xEF\xBB\xBFगम्\tto go\r\n\r\n# comment\nभू\tto be; to become\n");
    writeFile(folder.filePath(kNotes + ".tsv"), "गम्\troot of the first class\n");
    // Both files go into one database. Lookups list the gloss entry before the notes entry, the
    // order the files were given.
    QCOMPARE(importStrictly({ folder.filePath(kGloss + ".tsv"), folder.filePath(kNotes + ".tsv") }, folder.filePath("1.sqlite")),
        QString());
    SqliteDictionary dictionary(folder.filePath("1.sqlite"));
    QCOMPARE(describe(dictionary.lookup("गम्")),
        QStringList({ "गम् | " + kGloss + " | to go", "गम् | " + kNotes + " | root of the first class" }));
    QCOMPARE(describe(dictionary.lookup("भू")), QStringList { "भू | " + kGloss + " | to be; to become" });
}

void TestSqliteDictionary::sourceFollowsTheSetting()
{
    // Builds a client with a no-op report callback and the given dictionary setting, then looks
    // the word up through the repository. waitForResult blocks until the task finishes, and the
    // result is either the entries as described lines or the error text.
    const auto lookUp = [](const QString& setting, const QString& word) -> QString {
        ContentSettings settings;
        settings.dictionaryBase = setting;
        ApiClient client([](const QString&) {}, settings);
        BookRepository repository(&client);
        const auto result = waitForResult(repository.fetchDictionaryEntries(word));
        return result.ok() ? describe(*result.value).join('\n') : result.error;
    };
    // A file path as the setting means a local SQLite lookup, and the form रामः resolves to its
    // headword.
    QCOMPARE(lookUp(_main, "रामः"), "राम | " + kGloss + " | Rama &amp; pleasing");
    QCOMPARE(lookUp(QString(), "राम"), QStringLiteral("Exception: No dictionary is set up for this reader."));

    // A service that cannot be reached is named by its host; the reader sees no setting names.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString unreachable = lookUp(QStringLiteral("http://127.0.0.1:%1").arg(port), "राम");
    QVERIFY2(unreachable.startsWith(QStringLiteral("Exception: The dictionary service at 127.0.0.1:%1 could not be "
                                                   "reached: ")
                                        .arg(port)),
        qPrintable(unreachable));
    // The reader-facing text must not mention environment variable names or options.
    QVERIFY(!unreachable.contains("QUILLORAS") && !unreachable.contains("--"));

    // A service that answers wrongly was reached: its failures are not told as unreachable.
    LoopbackServer server;
    // A truncated array, an object instead of an array, and a body with an invalid UTF-8 byte.
    // Each must fail, but must not be reported as unreachable.
    for (const QByteArray& body : { QByteArray("[{"), QByteArray("{}"), QByteArray("[\"\xff\"]") }) {
        server.setRoute(ApiClient::dictionaryPath, 200, body);
        const QString failure = lookUp(server.baseUrl(), "राम");
        QVERIFY2(!failure.isEmpty() && !failure.contains("could not be reached"), qPrintable(failure));
    }
    // An HTTP error status is reported with its code.
    server.setRoute(ApiClient::dictionaryPath, 404, "");
    QCOMPARE(lookUp(server.baseUrl(), "राम"), QStringLiteral("Exception: Failed to load dictionary data: 404"));
}

void TestSqliteDictionary::dictionarySetting_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("expected");

    const QString bundled = "/opt/q/dictionary/quilloras-bundled.sqlite";
    // The default comes from the fourth argument of fromCommandLine.
    QTest::newRow("default: the bundled dictionary") << QStringList {} << QString() << bundled;
    // A service URL loses only its trailing slash.
    QTest::newRow("a service keeps its URL")
        << QStringList { "--dictionary-base", "https://d.example/" } << QString() << "https://d.example";
    QTest::newRow("a relative file made absolute") << QStringList { "--dictionary-base",
        "dicts/mw.sqlite" } << QString() << QDir::cleanPath(QDir::currentPath() + "/dicts/mw.sqlite");
    // The value comes from the environment here. The file URL becomes a local folder without the
    // trailing slash.
    QTest::newRow("a file URL becomes a path") << QStringList {} << "file:///srv/dicts/"
                                               << "/srv/dicts";
    // An explicit empty option turns the dictionary off, even though a bundled one is available.
    QTest::newRow("empty option: no dictionary") << QStringList { "--dictionary-base=" } << QString() << QString();
}

void TestSqliteDictionary::dictionarySetting()
{
    QFETCH(QStringList, args);
    QFETCH(QString, env);
    QFETCH(QString, expected);

    QProcessEnvironment environment;
    // A null env leaves the variable unset, so the bundled default applies.
    if (!env.isNull())
        environment.insert("QUILLORAS_DICTIONARY_BASE", env);
    const DeploymentSettings s = DeploymentSettings::fromCommandLine(QStringList { "quilloras" } + args, environment,
        "/opt/q/samples/site", "/opt/q/dictionary/quilloras-bundled.sqlite");
    QVERIFY2(s.ok(), qPrintable(s.errorText));
    QCOMPARE(s.content.dictionaryBase, expected);
    // lookupWord stays null unless --lookup is given.
    QVERIFY(s.lookupWord.isNull());

    // --lookup works even with empty default site and dictionary. The help text must document it
    // with its argument.
    const DeploymentSettings lookup = DeploymentSettings::fromCommandLine(
        QStringList { "quilloras", "--lookup", "गम्" } + args, environment, QString(), QString());
    QCOMPARE(lookup.lookupWord, QStringLiteral("गम्"));
    QVERIFY(lookup.helpText.contains("--lookup <word>"));
}

void TestSqliteDictionary::lookupCommand()
{
    ContentSettings settings;
    settings.dictionaryBase = _main;
    const LookupCommand::Outcome found = LookupCommand::lookUp(settings, "गच्छति");
    // Outcome keeps the status, standard output and error text apart; a found word writes nothing
    // to errors.
    QCOMPARE(found.status, LookupCommand::Found);
    // Each entry: its dictionary's name, then the meaning as the dictionary views show it.
    QCOMPARE(found.output,
        kGloss + "\n🔹 to go\n•  to move \n• \n  📖 Lit. going\n• \n walking\n\n🔹 (2) a way\n\n" + kNotes
            + "\n🔹 root of the first class\n");
    QVERIFY(found.errors.isEmpty());

    const LookupCommand::Outcome none = LookupCommand::lookUp(settings, "अस्");
    // A miss is its own status and still prints a message on standard output.
    QCOMPARE(none.status, LookupCommand::NoneFound);
    QCOMPARE(none.output, QStringLiteral("No dictionary entries found.\n"));

    settings.dictionaryBase = _dir.filePath("nowhere.sqlite");
    const LookupCommand::Outcome unreadable = LookupCommand::lookUp(settings, "गम्");
    // A missing file is Unreadable: nothing goes to output, and the error text has an "Error: "
    // prefix and names the path with native separators.
    QCOMPARE(unreadable.status, LookupCommand::Unreadable);
    QVERIFY(unreadable.output.isEmpty());
    QCOMPARE(unreadable.errors,
        "Error: Exception: The dictionary " + QDir::toNativeSeparators(settings.dictionaryBase) + " does not exist.\n");
}

// With a dictionary service, the dictionaries the reader added and switched on answer after it; when the
// service cannot be reached they still answer, and the service's failure is kept as a notice.
void TestSqliteDictionary::serviceAndAddedDictionaries()
{
    QTemporaryDir data;
    // The user data location is redirected to a temporary folder for the rest of this test. The
    // scope guard restores the old value on every exit, early failures included.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    const QString added = buildFrom(
        data.path(), "added", R"([{"word": "राम", "dict": "Added", "meaning": "from the added dictionary"}])");
    const QString off
        = buildFrom(data.path(), "off", R"([{"word": "राम", "dict": "Off", "meaning": "switched off"}])");
    // Gives the source a way to turn a typed word into candidate spellings; the "rAma" lookup
    // below depends on it.
    DictionarySource::setSpellings([](const QString& word) { return QueryReader::lookupCandidates(word); });
    DictionaryShelf::appendToStore(added);
    DictionaryShelf::appendToStore(off);
    LoopbackServer server;
    server.setRoute(ApiClient::dictionaryPath, 200,
        R"([{"Word": "राम", "DICT": "Service", "Meaning": "from the service"}])");
    DictionaryShelf& shelf = DictionaryShelf::instance();
    // The shelf lists the two added dictionaries; switching off row 1 hides "Off", which must
    // never appear in an answer.
    shelf.openFor(server.baseUrl());
    QCOMPARE(shelf.rowCount(), 2);
    shelf.setOn(1, false);

    // Like the repository lambda above, but through DictionarySource, so the notices gathered
    // during the lookup can be read afterwards.
    const auto lookUp = [](const QString& setting, const QString& word, QStringList* notices) -> QString {
        ContentSettings settings;
        settings.dictionaryBase = setting;
        ApiClient client([](const QString&) {}, settings);
        DictionarySource source(&client);
        const auto result = waitForResult(source.lookup(word));
        *notices = source.notices();
        return result.ok() ? describe(*result.value).join('\n') : result.error;
    };
    QStringList notices;
    // The service's entry comes first, then the enabled added dictionary's, and a good service
    // leaves no notice.
    QCOMPARE(lookUp(server.baseUrl(), "राम", &notices),
        "राम | Service | from the service\nराम | Added | from the added dictionary");
    QVERIFY(notices.isEmpty());
    // A word the added dictionary knows by another spelling: the service is asked as typed.
    QCOMPARE(lookUp(server.baseUrl(), "rAma", &notices),
        "राम | Service | from the service\nराम | Added | from the added dictionary");

    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // With the service unreachable, the added dictionary still answers. The one notice describes
    // the service's failure by host.
    QCOMPARE(lookUp(unreachable, "राम", &notices), "राम | Added | from the added dictionary");
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith("The dictionary service at 127.0.0.1"), qPrintable(notices.first()));
    // Nothing answers: the service's failure is the answer.
    QVERIFY(lookUp(unreachable, "कृष्ण", &notices).startsWith("Exception: The dictionary service at 127.0.0.1"));
}

// Runs this suite under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestSqliteDictionary)
#include "tst_sqlite_dictionary.moc"
