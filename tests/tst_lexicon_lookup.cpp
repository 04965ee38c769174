// Finding a word from any form: keys in Devanagari from any scheme, the folds spellings vary in,
// the order of the steps, several dictionaries in order, "Did you mean", and a bad file among good ones.

#include "content/content_error.h"
#include "lexicon/dictionary_importer.h"
#include "lexicon/headword_key.h"
#include "lexicon/lexicon_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens with Truncate, so rewriting a path replaces its contents; a failed open records a test
// failure and returns from this helper only, so the caller carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// Writes rows to <name>.tsv in folder, imports that one file into <name>.sqlite beside it and
// returns that database path for the lookups to open.
QString importTsv(const QString& folder, const QString& name, const QByteArray& rows)
{
    writeFile(folder + "/" + name + ".tsv", rows);
    DictionaryImporter::Options options;
    options.files = QStringList { folder + "/" + name + ".tsv" };
    options.output = folder + "/" + name + ".sqlite";
    DictionaryImporter::run(options);
    return options.output;
}

// Renders each entry as dict:word in the order given, so one comparison checks which dictionaries
// answered, in what order and with which headwords.
QStringList words(const QList<DictionaryEntry>& entries)
{
    QStringList list;
    for (const DictionaryEntry& entry : entries)
        list << entry.dict + ":" + entry.word;
    return list;
}

} // namespace

// QtTest runs initTestCase once before the other slots, so the two dictionaries it builds are
// shared by every test; each _data slot feeds its rows to the slot of the same name.
class TestLexiconLookup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keysFromSchemes_data();
    void keysFromSchemes();
    void folds_data();
    void folds();
    void stepsInOrder_data();
    void stepsInOrder();
    void didYouMean();
    void badFileIsLeftOut();

private:
    // Holds every file the tests write; QTemporaryDir removes the folder when it is destroyed, by
    // default.
    QTemporaryDir _dir;
    QString _first;
    // Built from two files: second.tsv with two headwords, and the forms file that maps गच्छति to
    // गम्.
    QString _second;
};

void TestLexiconLookup::initTestCase()
{
    QVERIFY(_dir.isValid());
    _first = importTsv(_dir.path(), "first",
        "अङ्क\thook\n"
        "रामः\tRama\n"
        "धर्म\tlaw\n"
        "संस्कृत\trefined\n"
        "सीता\tfurrow\n"
        "कृष्ण\tdark\n"
        "धर्मन्\tsupport\n"
        "धार्मिक\trighteous\n"
        "गम्\tto go\n");
    // The forms file pairs an inflected word with its headword. It goes into the second dictionary
    // only, yet stepsInOrder expects it to lead to गम् in both.
    writeFile(_dir.filePath("forms.tsv"), "गच्छति\tगम्\n");
    DictionaryImporter::Options options;
    options.files = QStringList { _dir.filePath("second.tsv"), _dir.filePath("forms.tsv") };
    // The list holds only paths, so writing second.tsv after its path is listed is enough as long
    // as it exists when run is called.
    writeFile(_dir.filePath("second.tsv"), "धर्म\tvirtue\nगम्\tgo\n");
    options.output = _dir.filePath("second.sqlite");
    DictionaryImporter::run(options);
    _second = options.output;
}

void TestLexiconLookup::keysFromSchemes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("key");
    // Surrounding spaces and the zero width joiner U+200D are expected to vanish. An empty scheme
    // still yields the Devanagari key here, as it does for decomposed IAST and plain ASCII below.
    QTest::newRow("Devanagari as it is, joiners dropped") << QString::fromUtf8(" धर्\u200Dम ") << ""
                                                          << "धर्म";
    QTest::newRow("IAST") << "kṛṣṇa"
                          << "iast"
                          << "कृष्ण";
    // The combining dot below, U+0323, after r, s and n must give the same key as the precomposed
    // IAST letters.
    QTest::newRow("IAST, decomposed") << QString::fromUtf8("kr\u0323s\u0323n\u0323a") << ""
                                      << "कृष्ण";
    QTest::newRow("Harvard-Kyoto, recognised") << "kRSNa"
                                               << "auto"
                                               << "कृष्ण";
    QTest::newRow("Harvard-Kyoto, given") << "rAmaH"
                                          << "hk"
                                          << "रामः";
    QTest::newRow("SLP1") << "kfzRa"
                          << "slp1"
                          << "कृष्ण";
    QTest::newRow("ITRANS") << "kRRiShNa"
                            << "itrans"
                            << "कृष्ण";
    QTest::newRow("plain ASCII") << "dharma"
                                 << ""
                                 << "धर्म";
}

void TestLexiconLookup::keysFromSchemes()
{
    QFETCH(QString, text);
    QFETCH(QString, scheme);
    QFETCH(QString, key);
    QCOMPARE(HeadwordKey::key(text, scheme), key);
}

void TestLexiconLookup::folds_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("anusvara and class nasal") << "अंक"
                                              << "अङ्क";
    QTest::newRow("anusvara and dental nasal") << "संतोष"
                                               << "सन्तोष";
    QTest::newRow("final m") << "रामम्"
                             << "रामं";
    QTest::newRow("final visarga") << "रामः"
                                   << "राम";
    QTest::newRow("visarga as s") << "रामस्"
                                  << "रामः";
    QTest::newRow("visarga as r") << "पुनर्"
                                  << "पुनः";
    QTest::newRow("chandrabindu") << "हँस"
                                  << "हंस";
    QTest::newRow("nukta, composed") << QString::fromUtf8("\u0958लम") << "कलम";
    QTest::newRow("ZWJ") << QString::fromUtf8("क्\u200Dष") << "क्ष";
}

void TestLexiconLookup::folds()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // The two folded values are compared with each other, never with a fixed result, so each row
    // only checks that both spellings land on one value.
    QCOMPARE(HeadwordKey::fold(a), HeadwordKey::fold(b));
    QVERIFY(HeadwordKey::fold("राम") != HeadwordKey::fold("रम")); // vowel length is no spelling variant
}

// The rows pair step 1 with exact keys, 2 with a form from a forms file, 3 with anusvara and
// visarga spellings, 4 with plain ASCII lacking marks, and 0 with no match.
void TestLexiconLookup::stepsInOrder_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("found");
    const QStringList dharma { "first:धर्म", "second:धर्म" };
    QTest::newRow("exact, both dictionaries in order") << "धर्म" << 1 << dharma;
    QTest::newRow("exact from IAST") << "dharma" << 1 << dharma;
    // गच्छति appears only in the second dictionary's forms, yet both dictionaries answer, so the
    // form's headword is then looked up in every dictionary.
    QTest::newRow("a form in the second leads to both") << "गच्छति" << 2 << QStringList { "first:गम्", "second:गम्" };
    QTest::newRow("anusvara spelling") << "अंक" << 3 << QStringList { "first:अङ्क" };
    QTest::newRow("visarga dropped") << "राम" << 3 << QStringList { "first:रामः" };
    // The Harvard-Kyoto letters M and R make this an exact key, so step 1 is enough.
    QTest::newRow("Harvard-Kyoto read as such") << "saMskRta" << 1 << QStringList { "first:संस्कृत" };
    QTest::newRow("plain ASCII, no length marks") << "sita" << 4 << QStringList { "first:सीता" };
    QTest::newRow("plain ASCII, ri for vocalic r") << "krishna" << 4 << QStringList { "first:कृष्ण" };
    QTest::newRow("plain ASCII, n for anusvara") << "sanskrita" << 4 << QStringList { "first:संस्कृत" };
    QTest::newRow("nothing") << "zzzz" << 0 << QStringList();
}

void TestLexiconLookup::stepsInOrder()
{
    QFETCH(QString, word);
    QFETCH(int, step);
    QFETCH(QStringList, found);
    // A fresh lookup for each row, over first and then second; entries are expected in that order.
    LexiconLookup lookup({ _first, _second });
    const LexiconLookup::Answer answer = lookup.lookup(word);
    QCOMPARE(words(answer.entries), found);
    QCOMPARE(answer.step, step);
    QVERIFY(answer.notices.isEmpty());
}

void TestLexiconLookup::didYouMean()
{
    LexiconLookup lookup({ _first, _second });
    // One letter off: a missing virama, a wrong vowel sign. Nearest first, each word once.
    const LexiconLookup::Answer answer = lookup.lookup("धर्मा");
    QVERIFY(answer.entries.isEmpty());
    // value(0) gives an empty string when the list is empty, so a missing suggestion fails the
    // comparison instead of crashing.
    QCOMPARE(answer.suggestions.value(0), QStringLiteral("धर्म"));
    QVERIFY(answer.suggestions.contains("धर्मन्"));
    // धर्म heads an entry in both dictionaries, so a count of one shows that suggestions are
    // merged across them.
    QCOMPARE(answer.suggestions.count("धर्म"), 1);
    // सीता is far from the query and must be left out.
    QVERIFY(!answer.suggestions.contains("सीता"));
    // Found words bring no suggestions.
    QVERIFY(lookup.lookup("धर्म").suggestions.isEmpty());
}

// A non-database file before the good one and a zero-byte file after it must not stop the lookup:
// the good dictionary still answers, and each bad file yields one notice, in the order the files
// were given.
void TestLexiconLookup::badFileIsLeftOut()
{
    const QString notSqlite = _dir.filePath("broken.sqlite");
    writeFile(notSqlite, "this is not a database at all, not even close to one............................");
    const QString empty = _dir.filePath("empty.sqlite");
    writeFile(empty, "");
    LexiconLookup lookup({ notSqlite, _first, empty });
    const LexiconLookup::Answer answer = lookup.lookup("धर्म");
    QCOMPARE(words(answer.entries), QStringList { "first:धर्म" });
    QCOMPARE(answer.notices.size(), 2);
    // Notices show paths with native separators, so the expected text converts them the same way;
    // the second notice is checked only for its path.
    QVERIFY2(answer.notices[0].startsWith(
                 "The dictionary file " + QDir::toNativeSeparators(notSqlite) + " could not be read"),
        qPrintable(answer.notices[0]));
    QVERIFY2(answer.notices[1].contains(QDir::toNativeSeparators(empty)), qPrintable(answer.notices[1]));
    // Opened immutable: nothing is ever made beside the files.
    QVERIFY(!QFile::exists(_first + "-wal") && !QFile::exists(_first + "-shm") && !QFile::exists(_first + "-journal"));
}

QTEST_GUILESS_MAIN(TestLexiconLookup)
#include "tst_lexicon_lookup.moc"
