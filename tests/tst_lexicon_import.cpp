// Importing the dictionaries scholars use: dictd files written by dictfmt/dictzip and StarDict files
// written by pyglossary (both made here from small sources, with the independent tools), Babylon
// sources, the reader's own JSON/TSV, and hand-made damaged files. What an import writes is checked
// by looking words up in it.

#include "content/content_error.h"
#include "lexicon/dictd_reader.h"
#include "lexicon/dictionary_importer.h"
#include "lexicon/lexicon_lookup.h"
#include "shell/lookup_command.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <zlib.h>

namespace {

// A failed open fails the calling test through QVERIFY2, which returns only from this helper; the
// file closes when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so later checks fail on content instead of here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool; its standard error on failure.
QString runTool(const QString& program, const QStringList& args, const QString& folder, const QByteArray& input = {})
{
    // Returns an empty string on success, otherwise a message fit for QVERIFY2. A tool that is not
    // on the PATH is reported without being started.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return program + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(path, args);
    // The input goes to the tool's standard input and the channel is closed, so a tool reading its
    // source from there, as dictfmt does here, sees the end of it.
    process.write(input);
    process.closeWriteChannel();
    // A tool running past 120000 ms (two minutes) and a non-zero exit status are both reported
    // with the tool's standard error.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString();
}

// One "word | dict | meaning" line per entry, so whole lookup results compare as string lists.
QStringList describe(const QList<DictionaryEntry>& entries)
{
    QStringList lines;
    for (const DictionaryEntry& entry : entries)
        lines << entry.word + " | " + entry.dict + " | " + entry.meaning;
    return lines;
}

// Without a scheme the importer's default applies; strict is off unless asked for.
DictionaryImporter::Report import(
    const QStringList& files, const QString& output, bool strict = false, const QString& scheme = QString())
{
    DictionaryImporter::Options options;
    options.files = files;
    options.output = output;
    options.strict = strict;
    options.scheme = scheme;
    return DictionaryImporter::run(options);
}

// Returns the ContentError text, or an empty string when the import went through; the report is
// thrown away.
QString failureOf(const QStringList& files, const QString& output, bool strict = false)
{
    try {
        import(files, output, strict);
    } catch (const ContentError& error) {
        return error.text();
    }
    return QString();
}

quint32 be32(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | u[3];
}

// Writes the low `bytes` bytes of value, most significant first; for example, bigEndian(3, 4)
// gives 00 00 00 03.
QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

} // namespace

class TestLexiconImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dictdFromDictfmt_data();
    void dictdFromDictfmt();
    void starDictFromPyglossary();
    void starDictSixtyFourBitsPerEntryTypesAndGzipIndex();
    void damagedStarDictSkipsBadEntries();
    void babylonSourceCountsAndReasons();
    void strictRefusesAndWritesNothing();
    void projectJsonAndTsv();
    void cancelledOrKilledImportLeavesNothing();
    void formatRecognisedFromContent();
    void dictdNumbers_data();
    void dictdNumbers();
    void dictdSpelledHeadword_data();
    void dictdSpelledHeadword();

private:
    // Holds every file the slots make; QTemporaryDir removes it with the test object.
    QTemporaryDir _dir;
    QString _dictd; // base path of the dictfmt dictionary
    QString _stardict; // the pyglossary .ifo
};

// Runs once before every slot and builds the files they share: testlex.*, plain.*, reduced.* and
// sd/lex.*. Each tool step is checked at once, so a missing tool stops the run here.
void TestLexiconImport::initTestCase()
{
    QVERIFY(_dir.isValid());
    // dictd, from a jargon-style source: ":headword:definition" with continuation lines.
    const QByteArray jargon = "A small test lexicon.\n"
                              ":dharma:law, duty & right <conduct>\n"
                              "  the second line of dharma\n"
                              ":deva:a god\n"
                              ":रामः:Rama, the hero\n"
                              ":अग्नि:fire\n";
    writeFile(_dir.filePath("jargon.txt"), jargon);
    // The same without --allchars: the index keys reduced forms ("अगन" for अग्नि), as Debian's
    // dictionaries are built.
    QString reducedFailure = runTool("dictfmt", { "-j", "--utf8", "-s", "Test Lexicon", "--without-time", "reduced" },
        _dir.path(), jargon);
    QVERIFY2(reducedFailure.isEmpty(), qPrintable(reducedFailure));
    QString failure = runTool("dictfmt",
        { "-j", "--utf8", "--allchars", "-s", "Test Lexicon", "--without-time", "testlex" }, _dir.path(), jargon);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The copies are taken before dictzip runs, because dictzip replaces testlex.dict with
    // testlex.dict.dz and the uncompressed variant would be lost.
    QFile::copy(_dir.filePath("testlex.dict"), _dir.filePath("plain.dict"));
    QFile::copy(_dir.filePath("testlex.index"), _dir.filePath("plain.index"));
    failure = runTool("dictzip", { "testlex.dict" }, _dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QFile::exists(_dir.filePath("testlex.dict.dz")));
    _dictd = _dir.filePath("testlex");

    // StarDict, from a tab-separated source with markup, alternates and a Devanagari headword.
    const QByteArray tab = "dharma|dharmaH\t<b>law</b>, duty<br>virtue &amp; merit\n"
                           "अङ्क\thook; the number <i>nine</i>\n"
                           "rAma\tthe hero\\nof the epic\n"
                           "deva\ta god; a deity | heavenly\n";
    writeFile(_dir.filePath("source.txt"), tab);
    failure = runTool("pyglossary",
        { "source.txt", "sd/lex.ifo", "--read-format=Tabfile", "--write-format=Stardict", "--no-progress-bar" },
        _dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    _stardict = _dir.filePath("sd/lex.ifo");
    QVERIFY(QFile::exists(_stardict));
}

// The same lexicon read three ways: compressed text, plain text, and an index whose keys are
// reduced.
void TestLexiconImport::dictdFromDictfmt_data()
{
    QTest::addColumn<QString>("index");
    QTest::newRow("dictzip") << QStringLiteral("testlex.index");
    QTest::newRow("plain .dict") << QStringLiteral("plain.index");
    QTest::newRow("reduced index") << QStringLiteral("reduced.index");
}

void TestLexiconImport::dictdFromDictfmt()
{
    QFETCH(QString, index);
    const QString out = _dir.filePath(index + ".sqlite");
    const DictionaryImporter::Report report = import({ _dir.filePath(index) }, out);
    // The 00-database-* entries are the name and description, not words.
    QCOMPARE(report.imported, 4);
    QCOMPARE(report.skipped, 0);
    QCOMPARE(report.names, QStringList { "Test Lexicon" });
    QCOMPARE(report.summary(), QStringLiteral("4 entries imported, 0 skipped"));

    LexiconLookup lookup({ out });
    // Keyed in Devanagari, the original spelling kept; the plain text as the file holds it.
    const LexiconLookup::Answer dharma = lookup.lookup("dharma");
    QCOMPARE(describe(dharma.entries),
        QStringList {
            "dharma | Test Lexicon | dharma\nlaw, duty &amp; right &lt;conduct&gt;\n  the second line of dharma" });
    QCOMPARE(describe(lookup.lookup("धर्म").entries), describe(dharma.entries));
    QCOMPARE(lookup.lookup("रामः").entries.size(), 1);
    // The headword as the text spells it, whatever the index made of it.
    const LexiconLookup::Answer agni = lookup.lookup("अग्नि");
    // Step 1 is the first lookup stage, reached directly because the stored headword is the
    // spelling found in the text, not the reduced index key.
    QCOMPARE(agni.step, 1);
    QCOMPARE(agni.entries.value(0).word, QStringLiteral("अग्नि"));
    QCOMPARE(lookup.lookup("agni").entries.size(), 1);
    // The dictionary's own metadata entries are not stored as words.
    QVERIFY(lookup.lookup("00-database-short").entries.isEmpty());
}

void TestLexiconImport::starDictFromPyglossary()
{
    const QString out = _dir.filePath("stardict.sqlite");
    // Any one of the dictionary's files stands for all of them.
    const DictionaryImporter::Report report = import({ _dir.filePath("sd/lex.dict.dz") }, out);
    QCOMPARE(report.imported, 4);
    QCOMPARE(report.skipped, 0);
    QCOMPARE(report.forms, 1); // dharmaH, from the .syn file

    LexiconLookup lookup({ out });
    QCOMPARE(describe(lookup.lookup("dharma").entries),
        QStringList { "dharma | source.txt | <b>law</b>, duty<br>virtue &amp; merit" });
    const LexiconLookup::Answer synonym = lookup.lookup("dharmaH");
    // The .syn alternate is found at step 2 and leads to the main headword, not to a separate
    // entry.
    QCOMPARE(synonym.step, 2);
    QCOMPARE(synonym.entries.size(), 1);
    QCOMPARE(synonym.entries.first().word, QStringLiteral("dharma"));
    // The anusvara spelling finds the class-nasal headword.
    const LexiconLookup::Answer anka = lookup.lookup("अंक");
    QCOMPARE(anka.step, 3);
    QCOMPARE(describe(anka.entries), QStringList { "अङ्क | source.txt | hook; the number <i>nine</i>" });
    QCOMPARE(lookup.lookup("rAma").entries.value(0).meaning, QStringLiteral("the hero\nof the epic"));
    // One plain line is shown as the file holds it: not split at ";" and "|" into the reader's own
    // layout, which its own dictionaries keep.
    const QList<DictionaryEntry> deva = lookup.lookup("deva").entries;
    // Contrast with projectJsonAndTsv, where an entry not kept as written is split at ";" into
    // bullet lines.
    QCOMPARE(LookupCommand::format(deva), QStringLiteral("source.txt\na god; a deity | heavenly\n"));
}

// A hand-made StarDict: 64-bit offsets, a gzip index, no sametypesequence (each entry's own type
// letters: plain text, HTML, a picture that is left out).
void TestLexiconImport::starDictSixtyFourBitsPerEntryTypesAndGzipIndex()
{
    const QString base = _dir.filePath("wide");
    QByteArray dict;
    QByteArray index;
    // Each index record is the headword, a NUL, an 8-byte offset and a 4-byte size. The offset is
    // taken before the data is appended, so the offsets run 0, 22 and 37 here.
    auto add = [&](const QByteArray& word, const QByteArray& data) {
        index += word + '\0' + bigEndian(quint64(dict.size()), 8) + bigEndian(quint64(data.size()), 4);
        dict += data;
    };
    // Without sametypesequence each part starts with its type letter: 'm' and 'h' are
    // NUL-terminated text, while 'P' is followed by a 4-byte size and that many bytes. The two
    // text parts of agni are joined with <br>.
    add("agni", QByteArray("mfire\0", 6) + QByteArray("h<i>the god</i>\0", 16));
    add("jala", QByteArray("P", 1) + bigEndian(3, 4) + "PNG" + QByteArray("mwater\0", 7));
    add("khaga", QByteArray("P", 1) + bigEndian(3, 4) + "PNG"); // a picture only: no text
    // idxoffsetbits=64 is what makes the reader expect 8-byte offsets in the index.
    writeFile(base + ".ifo", "StarDict's dict ifo file\nversion=3.0.0\nbookname=Wide\nwordcount=3\nidxoffsetbits=64\n");
    writeFile(base + ".dict", dict);
    // The index is written gzip-compressed with zlib, under the .idx.gz name.
    gzFile gz = gzopen(QFile::encodeName(base + ".idx.gz").constData(), "wb");
    gzwrite(gz, index.constData(), unsigned(index.size()));
    gzclose(gz);

    const QString out = _dir.filePath("wide.sqlite");
    const DictionaryImporter::Report report = import({ base + ".ifo" }, out);
    QCOMPARE(report.imported, 2);
    QCOMPARE(report.skipped, 1);
    QCOMPARE(report.firstProblems,
        QStringList { QDir::toNativeSeparators(base + ".ifo") + ": entry 3 (khaga): its meaning is empty" });
    LexiconLookup lookup({ out });
    QCOMPARE(describe(lookup.lookup("agni").entries), QStringList { "agni | Wide | fire<br><i>the god</i>" });
    QCOMPARE(describe(lookup.lookup("jala").entries), QStringList { "jala | Wide | water" });
}

void TestLexiconImport::damagedStarDictSkipsBadEntries()
{
    // The pyglossary dictionary with bad records added to its index: an offset past the text, a
    // headword that is not UTF-8, and a record cut short at the end.
    const QString folder = _dir.filePath("damaged");
    QDir().mkpath(folder);
    // Every file but the index is copied; the index is rebuilt below with the extra records.
    for (const char* suffix : { ".ifo", ".dict.dz", ".syn" })
        QFile::copy(_dir.filePath("sd/lex") + suffix, folder + "/lex" + suffix);
    QByteArray index = readFile(_dir.filePath("sd/lex.idx"));
    // Offset 1 << 20, which is 1048576, lies past the end of the small text. It becomes entry 5
    // because pyglossary wrote four records before it.
    index += QByteArray("beyond\0", 7) + bigEndian(1 << 20, 4) + bigEndian(10, 4);
    // The 0xff byte makes the headword invalid UTF-8, so the problem for entry 6 is reported
    // without a headword.
    index += QByteArray("bad\xff\0", 5) + bigEndian(0, 4) + bigEndian(3, 4);
    writeFile(folder + "/lex.idx", index);
    const QString out = folder + "/out.sqlite";
    const DictionaryImporter::Report report = import({ folder + "/lex.ifo" }, out);
    QCOMPARE(report.imported, 4);
    QCOMPARE(report.skipped, 2);
    QCOMPARE(report.firstProblems.size(), 2);
    QVERIFY2(report.firstProblems[0].endsWith(
                 "entry 5 (beyond): its text at offset 1048576, 10 bytes: it lies beyond the end of the text"),
        qPrintable(report.firstProblems[0]));
    QVERIFY2(report.firstProblems[1].endsWith("entry 6: its headword is not valid UTF-8"),
        qPrintable(report.firstProblems[1]));
    QVERIFY(report.summary().startsWith("4 entries imported, 2 skipped:\n  "));

    // A damaged chunk of the compressed text: the entries in it are skipped, the file is not refused.
    QByteArray packed = readFile(folder + "/lex.dict.dz");
    // Byte 10 starts the two-byte little-endian XLEN of the gzip extra field, where a dictzip file
    // keeps its chunk table, so compressed data starts at 12 + XLEN. FLG bit 0x08 (byte 3) adds a
    // NUL-terminated file name.
    qsizetype data = 12 + (uchar(packed[10]) | (uchar(packed[11]) << 8)); // after the extra field
    if (packed[3] & 0x08)
        data = packed.indexOf('\0', data) + 1; // and the file name
    // In the first deflate byte, bit 0 set marks the final block and bits 1 and 2 both set give
    // block type 3, which deflate reserves, so inflating chunk 0 fails.
    packed[data] = char(0x07); // a final block of the reserved type
    // The gzip magic is left intact, so the file is still taken as compressed and only its data is
    // damaged.
    QCOMPARE(packed.left(2), QByteArray("\x1f\x8b"));
    writeFile(folder + "/lex.dict.dz", packed);
    // The clean index is put back, so the compressed text is the only fault in this second import.
    writeFile(folder + "/lex.idx", readFile(_dir.filePath("sd/lex.idx")));
    const QString broken = failureOf({ folder + "/lex.ifo" }, out);
    // All four entries lie in chunk 0, so none can be read and the whole import is refused.
    QVERIFY2(broken.contains("no usable entry") && broken.contains("chunk 0 is damaged"), qPrintable(broken));
    QVERIFY(QFile::exists(out)); // the earlier import's file stays as it was
}

void TestLexiconImport::babylonSourceCountsAndReasons()
{
    const QString path = _dir.filePath("lex.babylon");
    // Lines starting with "#" are header fields and a blank line ends each entry. An entry's first
    // line holds the headword and its "|"-separated alternates; the lines after it are the
    // meaning.
    writeFile(path,
        "\n#stripmethod=keep\n#sametypesequence=h\n#bookname=Babylon Test\n#author=someone\n\n"
        "kṛṣṇa|krishna|कृष्ण\nblack, dark<br>a name of <b>Vishnu</b>\n\n"
        "empty\n\n"
        "bad|alt\nnot \xff UTF-8\n\n"
        "nara\nman\nhuman being\n\n"
        "last\nno blank line after it");
    const QString out = _dir.filePath("babylon.sqlite");
    const DictionaryImporter::Report report = import({ path }, out);
    QCOMPARE(report.imported, 3);
    QCOMPARE(report.skipped, 2);
    const QString file = QDir::toNativeSeparators(path);
    QCOMPARE(report.firstProblems,
        QStringList({ file + ": line 10 (empty): its meaning is empty", file + ": line 12: it is not valid UTF-8" }));
    QCOMPARE(report.names, QStringList { "Babylon Test" });

    LexiconLookup lookup({ out });
    // The alternates are forms of the entry, in any scheme.
    for (const char* word : { "kṛṣṇa", "krishna", "कृष्ण", "kRSNa" }) {
        const LexiconLookup::Answer answer = lookup.lookup(QString::fromUtf8(word));
        QCOMPARE(
            describe(answer.entries), QStringList { "kṛṣṇa | Babylon Test | black, dark<br>a name of <b>Vishnu</b>" });
    }
    // The lines of a meaning are joined with a line break.
    QCOMPARE(lookup.lookup("nara").entries.value(0).meaning, QStringLiteral("man\nhuman being"));
    // The last entry is kept even with no blank line after it.
    QCOMPARE(lookup.lookup("last").entries.value(0).meaning, QStringLiteral("no blank line after it"));
}

void TestLexiconImport::strictRefusesAndWritesNothing()
{
    const QString path = _dir.filePath("strict.babylon");
    writeFile(path, "one\nfirst\n\ntwo\n\nthree\nthird\n\n");
    const QString out = _dir.filePath("strict/out.sqlite");
    const QString failure = failureOf({ path }, out, true);
    QCOMPARE(failure,
        "Exception: The dictionary was not imported (strict): " + QDir::toNativeSeparators(path)
            + ": line 4 (two): its meaning is empty.");
    QVERIFY(!QFile::exists(out));
    // Hidden files are listed too, because temporary files start with a dot (see
    // cancelledOrKilledImportLeavesNothing); none may be left.
    QCOMPARE(QDir(_dir.filePath("strict")).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Without --strict the same file is imported with the bad entry counted.
    QCOMPARE(import({ path }, out).summary(),
        "2 entries imported, 1 skipped:\n  " + QDir::toNativeSeparators(path) + ": line 4 (two): its meaning is empty");
}

void TestLexiconImport::projectJsonAndTsv()
{
    // The bundled dictionary's own source: two dictionaries in one JSON file, and its forms.
    const QString out = _dir.filePath("bundled.sqlite");
    const DictionaryImporter::Report report = import({ QUILLORAS_SOURCE_DIR "/samples/dictionary/entries.json",
                                                         QUILLORAS_SOURCE_DIR "/samples/dictionary/forms.tsv" },
        out);
    QCOMPARE(report.skipped, 0);
    // The count is tied to the bundled sample files and changes with them.
    QCOMPARE(report.imported, 552);
    QCOMPARE(report.names.size(), 2);
    LexiconLookup lookup({ out });
    const LexiconLookup::Answer form = lookup.lookup("धर्मक्षेत्रे");
    QCOMPARE(form.step, 2);
    QCOMPARE(form.entries.size(), 2);
    // Bundled entries are not kept as written, so format() splits their meaning at ";", as the
    // made-up entry below shows.
    QVERIFY(!form.entries.first().asWritten);
    QCOMPARE(LookupCommand::format({ DictionaryEntry { "w", "D", "a; b", form.entries.first().asWritten } }),
        QStringLiteral("D\n🔹 a\n•  b\n"));

    // Bad elements and rows are skipped and counted, with their lines.
    const QString json = _dir.filePath("bad.json");
    writeFile(json,
        "[\n{\"word\": \"a\", \"dict\": \"D\", \"meaning\": \"first\"},\n"
        "{\"word\": \"b\", \"dict\": \"D\", \"meaning\": \"\"},\n"
        "[1, 2],\n"
        "{\"word\": 5, \"dict\": \"D\", \"meaning\": \"x\"},\n"
        "{\"word\": \"c\", \"dict\": \"D\", \"meaning\": \"with \\\"quotes\\\", [brackets] and {braces}\"}\n]\n");
    const QString tsv = _dir.filePath("words.tsv");
    writeFile(tsv, "# comment\nd\tfourth\nno tab here\ne\t\n");
    const DictionaryImporter::Report mixed = import({ json, tsv }, _dir.filePath("mixed.sqlite"));
    QCOMPARE(mixed.imported, 3);
    QCOMPARE(mixed.skipped, 5);
    QCOMPARE(mixed.firstProblems,
        QStringList({ QDir::toNativeSeparators(json) + ": line 3: the meaning is empty",
            QDir::toNativeSeparators(json) + ": line 4: an entry should be an object with word, dict and meaning",
            QDir::toNativeSeparators(json) + ": line 5: \"Word\" should be a text",
            QDir::toNativeSeparators(tsv) + ": line 3: expected \"headword<TAB>meaning\" separated by a tab",
            QDir::toNativeSeparators(tsv) + ": line 4: an empty field (expected \"headword<TAB>meaning\")" }));
    LexiconLookup mixedLookup({ _dir.filePath("mixed.sqlite") });
    QCOMPARE(
        describe(mixedLookup.lookup("c").entries), QStringList { "c | D | with \"quotes\", [brackets] and {braces}" });
    // A TSV file has no dictionary name of its own, so the file name without its suffix, "words",
    // is used.
    QCOMPARE(describe(mixedLookup.lookup("d").entries), QStringList { "d | words | fourth" });

    // A JSON file that is not an array is refused with its reason.
    writeFile(json, "{\"word\": \"a\"}");
    QVERIFY(failureOf({ json }, _dir.filePath("none.sqlite")).contains("the file should hold a JSON array of entries"));
}

void TestLexiconImport::cancelledOrKilledImportLeavesNothing()
{
    const QString folder = _dir.filePath("cancel");
    QDir().mkpath(folder);
    // A temporary file of an import whose process has ended (a killed one) is removed by the next.
    QProcess ended;
    ended.start("true");
    ended.waitForFinished();
    // Once the process has ended, processId() gives 0, so the fallback number stands for the ended
    // process.
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    // Temporary files are named ".<output>.<pid>.tmp"; this one belongs to an ended pid and must
    // be removed.
    writeFile(folder + QStringLiteral("/.out.sqlite.%1.tmp").arg(deadPid), "half written");
    // This one carries the running test's own pid and must survive the import.
    writeFile(folder + QStringLiteral("/.other.sqlite.%1.tmp").arg(QCoreApplication::applicationPid()), "running");

    QByteArray big = "[\n";
    for (int i = 0; i < 20000; ++i)
        big += QStringLiteral("{\"word\": \"w%1\", \"dict\": \"D\", \"meaning\": \"m\"},\n").arg(i).toUtf8();
    big += "{\"word\": \"end\", \"dict\": \"D\", \"meaning\": \"m\"}]\n";
    writeFile(folder + "/big.json", big);
    // The progress callback sets the flag once more than a tenth is done; run() is given the same
    // flag and must stop with a ContentError.
    std::atomic<bool> cancel { false };
    DictionaryImporter::Options options;
    options.files = QStringList { folder + "/big.json" };
    options.output = folder + "/out.sqlite";
    QString failure;
    try {
        DictionaryImporter::run(
            options,
            [&](double fraction) {
                if (fraction > 0.1)
                    cancel = true;
            },
            &cancel);
    } catch (const ContentError& error) {
        failure = error.text();
    }
    QCOMPARE(failure, QStringLiteral("Exception: The import was cancelled."));
    // Only the live process's temporary file and the source remain: no out.sqlite, no temporary
    // file of this import, and the ended process's file is gone.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
        QStringList({ QStringLiteral(".other.sqlite.%1.tmp").arg(QCoreApplication::applicationPid()), "big.json" }));
}

void TestLexiconImport::formatRecognisedFromContent()
{
    // Names that say nothing: the first bytes tell the format.
    QFile::copy(_dir.filePath("sd/lex.ifo"), _dir.filePath("sd/lex.info-copy"));
    // No file name helps here: a "#" header marks the Babylon source and a leading "[" the JSON
    // one.
    writeFile(_dir.filePath("noname1"), "#bookname=B\n\nword|alt\nmeaning\n\n");
    writeFile(_dir.filePath("noname2"), "[{\"word\": \"x\", \"dict\": \"J\", \"meaning\": \"y\"}]");
    const DictionaryImporter::Report report
        = import({ _dir.filePath("noname1"), _dir.filePath("noname2") }, _dir.filePath("sniffed.sqlite"));
    QCOMPARE(report.imported, 2);
    // Names come in the order the files were given.
    QCOMPARE(report.names, QStringList({ "B", "J" }));
    writeFile(_dir.filePath("noise.bin"), QByteArray("\x01\x02\x03 nothing", 12));
    QVERIFY(
        failureOf({ _dir.filePath("noise.bin") }, _dir.filePath("x.sqlite")).contains("is in no dictionary format"));
    QVERIFY(failureOf({ _dir.filePath("missing.ifo") }, _dir.filePath("x.sqlite")).contains("does not exist"));
}

void TestLexiconImport::dictdNumbers_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("value");
    QTest::newRow("zero") << QByteArray("A") << true << quint64(0);
    // dictd digits are base64: A-Z give 0-25, a-z 26-51, 0-9 52-61, "+" 62 and "/" 63, most
    // significant first, so "t" is 26 + 19 = 45 and "BA" is 1 * 64 + 0 = 64.
    QTest::newRow("one digit") << QByteArray("t") << true << quint64(45);
    QTest::newRow("two digits") << QByteArray("BA") << true << quint64(64);
    QTest::newRow("plus and slash") << QByteArray("+/") << true << quint64(62 * 64 + 63);
    // "E" is 4, followed by five zero digits: 4 * 64^5 = 2^32, past what 32 bits hold.
    QTest::newRow("past 32 bits") << QByteArray("EAAAAA") << true << (quint64(1) << 32);
    // An empty string and any character outside the alphabet are refused; the value is then not
    // checked.
    QTest::newRow("empty") << QByteArray() << false << quint64(0);
    QTest::newRow("not a digit") << QByteArray("A-B") << false << quint64(0);
}

void TestLexiconImport::dictdNumbers()
{
    QFETCH(QByteArray, digits);
    QFETCH(bool, valid);
    QFETCH(quint64, value);
    quint64 decoded = 0;
    QCOMPARE(DictdReader::decodeNumber(digits, decoded), valid);
    if (valid)
        QCOMPARE(decoded, value);
}

void TestLexiconImport::dictdSpelledHeadword_data()
{
    QTest::addColumn<QString>("indexed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("headword");
    // The indexed key is matched against the start of the text's first line, and the headword is
    // the spelling found there. "अगन" finds "अग्नि", which ends before " <n, m>".
    QTest::newRow("vowel signs dropped") << "अगन" << "अग्नि <n, m>\nFeuer" << "अग्नि";
    QTest::newRow("punctuation after it") << "अ" << "अ॰, अन॰\n\nverneinend" << "अ";
    QTest::newRow("case and several words") << "rig veda" << "Rig Veda, the\nthe oldest" << "Rig Veda";
    // When the first line does not hold the key, or only a later line does, the indexed form is
    // returned unchanged.
    QTest::newRow("text without the headword") << "dharma" << "law, duty" << "dharma";
    QTest::newRow("first line only") << "dharma" << "law\ndharma" << "dharma";
    QTest::newRow("kept as indexed") << "dharma" << "dharma\nlaw" << "dharma";
}

void TestLexiconImport::dictdSpelledHeadword()
{
    QFETCH(QString, indexed);
    QFETCH(QString, text);
    QFETCH(QString, headword);
    QCOMPARE(DictdReader::spelledHeadword(indexed, text), headword);
}

QTEST_GUILESS_MAIN(TestLexiconImport)
#include "tst_lexicon_import.moc"
