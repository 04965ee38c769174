/*
 * Tests the corpus import pipeline from script conversion up to the library and search layers. The
 * early tests call CorpusScript, ConlluMapping and format recognition directly. The import tests
 * run CorpusImporter on CoNLL-U, TEI and plain-text fixtures into a temporary site. They then read
 * back the books.json, slokas.json and per-chapter analysis.json documents and the search.sqlite
 * index, all from under booksFolderOf(output). The later tests build on that output with
 * UserLibrary, BookRepository, LibrarySearch and the shell commands. The anonymous-namespace
 * helpers read JSON arrays, find a word's analysis, dump an index as text and run an import.
 */
#include "content/api_client.h"
#include "content/book_repository.h"
#include "corpus/conllu_mapping.h"
#include "corpus/corpus_importer.h"
#include "corpus/corpus_script.h"
#include "corpus/user_library.h"
#include "search/library_index.h"
#include "search/library_search.h"
#include "search/search_index_builder.h"
#include "shell/import_text_command.h"
#include "shell/search_command.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QCoroTask>
#include <QtTest>
#include <sqlite3.h>

namespace {

// The QUILLORAS_TEST_DATA macro is joined to the literal at compile time. The trailing slash lets
// a fixture name be appended directly, as in data + "irregular.txt".
const QString data = QStringLiteral(QUILLORAS_TEST_DATA "/corpus/");

// Returns an empty array when the file is missing or unreadable, or when its top level is not an
// array. So a size check of 0 passes both for an absent document and for an empty one.
QJsonArray readArray(const QString& file)
{
    QFile f(file);
    // A missing file yields {} without a warning, so tests that expect a document must check its
    // size or contents.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(f.readAll(), &error);
    // A parse error is only logged. The caller still gets document.array(), which is empty for a
    // failed parse.
    if (error.error != QJsonParseError::NoError)
        qWarning() << file << error.errorString();
    return document.array();
}

// The analysis object of the word with this anvaya number.
QJsonObject wordAt(const QJsonArray& analysis, const QString& slokano, const QString& anvaya)
{
    // The first object whose verse number and anvaya number both match wins. Both are compared as
    // strings, so "1.1" and "1.10" stay distinct.
    for (const QJsonValue& value : analysis) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("slokano")).toString() == slokano
            && object.value(QStringLiteral("anvaya_no")).toString() == anvaya)
            return object;
    }
    // If no word matches, an empty object comes back. Its value(...).toString() is then an empty
    // string, so a test fails on the comparison instead of crashing.
    return {};
}

// Every row of an index's tables and every place of its full-text index, as text.
QStringList indexRows(const QString& file)
{
    // The dump is ordered by table: meta, verses, words, terms, forms and then the full-text
    // places. Two indexes therefore compare equal only if every table matches row for row.
    QStringList rows;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails to open instead of creating an empty
    // database, and the result is an empty list. sqlite3 can hand back a handle even when opening
    // fails, so it is closed on this path too.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    // An fts5vocab table in 'instance' mode lists each occurrence of each term in verse_index.
    // This lets the comparison cover the full-text index's content and not only its shadow tables.
    // The exec result is ignored; if verse_index is absent, the later SELECT fails to prepare and
    // leaves a "cannot read" row.
    sqlite3_exec(db, "CREATE VIRTUAL TABLE temp.places USING fts5vocab(main, verse_index, 'instance')", nullptr, nullptr,
        nullptr);
    // Each query puts its table tag as the first column, so a verse row reads as
    // "verse|<columns>". Verses and words are ordered by id so that their row order does not
    // depend on insertion.
    for (const char* sql : { "SELECT 'meta', * FROM meta", "SELECT 'verse', * FROM verses ORDER BY id",
             "SELECT 'word', * FROM words ORDER BY id", "SELECT 'term', * FROM terms", "SELECT 'form', * FROM forms",
             "SELECT 'place', * FROM temp.places" }) {
        sqlite3_stmt* statement = nullptr;
        // A statement that cannot be prepared adds a marker row instead of ending the dump. Two
        // indexes then match only if they fail in the same places.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            rows << QStringLiteral("cannot read: ") + QString::fromUtf8(sql);
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            // Columns are joined with '|'. The column count is read per statement because each
            // table has its own width.
            rows << columns.join(u'|');
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Bundles what an import produced: the importer's counts and problems, and the folder where the
// books' documents were written.
struct Imported {
    ImportReport report;
    QString books;
};

// Each name is resolved against the fixture folder, and the output always goes to <dir>/site. An
// empty title passes no title, which leaves the book naming to the importer.
Imported import(const QTemporaryDir& dir, const QStringList& files, const QString& title = QString())
{
    CorpusImporter::Options options;
    for (const QString& file : files)
        options.inputs << data + file;
    options.output = dir.path() + QStringLiteral("/site");
    options.title = title;
    Imported imported;
    imported.report = CorpusImporter::run(options);
    // The documents sit in booksFolderOf(output), not in output itself. Every test reads from this
    // folder.
    imported.books = CorpusImporter::booksFolderOf(options.output);
    return imported;
}

} // namespace

// Qt Test runs the private slots in declaration order. Each slot ending in _data supplies the rows
// for the test slot of the same name.
class TestCorpus : public QObject {
    Q_OBJECT

private slots:
    void latinSchemesBecomeDevanagari_data()
    {
        // Each row gives a source scheme, text in that scheme and the Devanagari the conversion
        // must produce.
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("devanagari");
        QTest::newRow("iast") << "iast" << QStringLiteral("dharmakṣetre kurukṣetre") << QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे");
        QTest::newRow("iast vowels and marks") << "iast" << QStringLiteral("ṛṣiḥ aiśvaryaṃ auṣadham") << QStringLiteral("ऋषिः ऐश्वर्यं औषधम्");
        // A capital initial converts the same as a lowercase one: Rāmaḥ gives रामः.
        QTest::newRow("iast capital") << "iast" << QStringLiteral("Rāmaḥ") << QStringLiteral("रामः");
        // The ISO 15919 letters r̥ and ē, and the anusvara written ṁ, must map like their IAST
        // counterparts.
        QTest::newRow("iso15919") << "iso15919" << QStringLiteral("kr̥ṣṇaḥ ēkaṁ") << QStringLiteral("कृष्णः एकं");
        // The same word, कृष्णः, is written in the ASCII schemes HK and SLP1, so both must reach
        // one output.
        QTest::newRow("hk") << "hk" << QStringLiteral("kRSNaH") << QStringLiteral("कृष्णः");
        QTest::newRow("slp1") << "slp1" << QStringLiteral("kfzRaH") << QStringLiteral("कृष्णः");
        // One and two slashes become a danda and a double danda. The spaces around them are kept.
        QTest::newRow("dandas") << "iast" << QStringLiteral("ca / eva //") << QStringLiteral("च । एव ॥");
        // With "auto" and input already in Devanagari, the text must come back unchanged.
        QTest::newRow("devanagari kept") << "auto" << QStringLiteral("रामः वनम्") << QStringLiteral("रामः वनम्");
    }
    void latinSchemesBecomeDevanagari()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, text);
        QFETCH(QString, devanagari);
        // toDevanagari takes the scheme name as a string, so "auto" and the named schemes go
        // through the same entry point.
        QCOMPARE(CorpusScript::toDevanagari(text, scheme), devanagari);
    }

    void schemeIsRecognised_data()
    {
        // The samples are the same half-verse in three scripts, so only the script differs between
        // rows.
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("iast") << QStringLiteral("dharmakṣetre kurukṣetre samavetā yuyutsavaḥ") << "iast";
        QTest::newRow("hk") << QStringLiteral("dharmakSetre kurukSetre samavetA yuyutsavaH") << "hk";
        QTest::newRow("devanagari") << QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे") << "devanagari";
    }
    void schemeIsRecognised()
    {
        QFETCH(QString, sample);
        QFETCH(QString, scheme);
        // detectScheme returns the scheme's lowercase name, the same names that toDevanagari
        // accepts.
        QCOMPARE(CorpusScript::detectScheme(sample), scheme);
    }

    // Compound members meet with the sandhi of their vowels; consonant seams stand as they are.
    void compoundMembersJoinAtTheirSeams_data()
    {
        // Each row gives a left member, a right member and the joined compound that joinMembers
        // must return.
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("joined");
        // Like vowels merge into one long vowel: final ā of देवता and initial आ of आत्मा give
        // देवतात्मा.
        QTest::newRow("ā + ā") << "देवता"
                               << "आत्मा"
                               << "देवतात्मा";
        QTest::newRow("a + a") << "नग"
                               << "अधिराजः"
                               << "नगाधिराजः";
        // a followed by u merges to o: नर + उत्तमम् gives नरोत्तमम्.
        QTest::newRow("a + u") << "नर"
                               << "उत्तमम्"
                               << "नरोत्तमम्";
        // Final ā before ī merges to e: महा + ईशः gives महेशः.
        QTest::newRow("a + i") << "महा"
                               << "ईशः"
                               << "महेशः";
        // ā before ṛ gives ar, written as a repha on the next consonant: महा + ऋषिः gives महर्षिः.
        QTest::newRow("ā + ṛ") << "महा"
                               << "ऋषिः"
                               << "महर्षिः";
        QTest::newRow("a + ai") << "सदा"
                                << "ऐक्यम्"
                                << "सदैक्यम्";
        // i before an unlike vowel becomes y: इति + आदि gives इत्यादि.
        QTest::newRow("i + ā") << "इति"
                               << "आदि"
                               << "इत्यादि";
        QTest::newRow("i + i") << "कवि"
                               << "इन्द्रः"
                               << "कवीन्द्रः";
        // u before an unlike vowel becomes v: मधु + अरिः gives मध्वरिः.
        QTest::newRow("u + a") << "मधु"
                               << "अरिः"
                               << "मध्वरिः";
        // ṛ before an unlike vowel becomes r: पितृ + आज्ञा gives पित्राज्ञा.
        QTest::newRow("ṛ + ā") << "पितृ"
                               << "आज्ञा"
                               << "पित्राज्ञा";
        // At a consonant seam the virama is dropped and the vowel sign joins the consonant, with
        // no voicing: वाक् + अर्थः gives वाकर्थः.
        QTest::newRow("consonant + vowel") << "वाक्"
                                           << "अर्थः"
                                           << "वाकर्थः";
        QTest::newRow("vowel + consonant") << "धर्म"
                                           << "क्षेत्रे"
                                           << "धर्मक्षेत्रे";
        // A final e is left as written before a, so the members are simply concatenated: हरे +
        // अत्र gives हरेअत्र.
        QTest::newRow("e stays") << "हरे"
                                 << "अत्र"
                                 << "हरेअत्र";
        // With an empty left member the right one comes back unchanged.
        QTest::newRow("nothing before") << ""
                                        << "आत्मा"
                                        << "आत्मा";
    }
    void compoundMembersJoinAtTheirSeams()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, joined);
        QCOMPARE(ConlluMapping::joinMembers(left, right), joined);
    }

    void formatsAreRecognisedFromTheirContent_data()
    {
        // The format is stored as an int because the enum is compared through a plain data column.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::newRow("dcs") << "dcs_parsed.conllu" << int(CorpusImporter::Format::Conllu);
        // Both CoNLL-U layouts are recognised as the same format.
        QTest::newRow("old layout") << "dcs_old_layout.conllu" << int(CorpusImporter::Format::Conllu);
        QTest::newRow("tei") << "edition_tei.xml" << int(CorpusImporter::Format::Tei);
        QTest::newRow("plain") << "irregular.txt" << int(CorpusImporter::Format::PlainText);
    }
    void formatsAreRecognisedFromTheirContent()
    {
        QFETCH(QString, file);
        QFETCH(int, format);
        // recognise reads the file's content from its path; the file name is not the test here.
        QCOMPARE(int(CorpusImporter::recognise(data + file)), format);
    }

    // A DCS chapter with its parse: book and levels from the comments, the two sentences of verse 1
    // gathered into one verse of two lines, multiword ranges and compounds as words, relations as kaarakas.
    void dcsWithParse()
    {
        QTemporaryDir dir;
        // This single import feeds every check below: the book tree, the verses, both chapters'
        // analyses and the report's counts.
        const Imported site = import(dir, { QStringLiteral("dcs_parsed.conllu") });

        const QJsonArray books = readArray(site.books + QStringLiteral("/books.json"));
        // One input file gives exactly one book entry in books.json.
        QCOMPARE(books.size(), 1);
        const QJsonObject book = books[0].toObject();
        QCOMPARE(book.value("book").toString(), QStringLiteral("Bhagavadgītā"));
        // The tree nests part1 and part2 around the chapter list. Here both levels are present but
        // unnamed, and the chapters are listed directly under them.
        const QJsonObject group = book.value("part1")[0]["part2"][0].toObject();
        QCOMPARE(book.value("part1")[0]["part"].toString(), QString());
        QCOMPARE(group.value("part").toString(), QString());
        QCOMPARE(group.value("chapters").toArray(), QJsonArray({ "1", "2" }));

        // With no named levels, the book's slokas.json sits directly under the book folder and
        // holds the verses of all its chapters.
        const QJsonArray verses = readArray(site.books + QStringLiteral("/Bhagavadgītā/slokas.json"));
        QCOMPARE(verses.size(), 2);
        QCOMPARE(verses[0]["chaptno"].toString(), QStringLiteral("1"));
        QCOMPARE(verses[0]["slokano"].toString(), QStringLiteral("1"));
        // Each sentence of verse 1 becomes one line of sparts, in the order they appear.
        QCOMPARE(verses[0]["sparts"].toArray(),
            QJsonArray({ QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः"),
                QStringLiteral("मामकाः पाण्डवाश् चैव किम् अकुर्वत सञ्जय") }));
        QCOMPARE(verses[1]["chaptno"].toString(), QStringLiteral("2"));
        // The second chapter's only verse keeps its own number, 47, instead of being renumbered.
        QCOMPARE(verses[1]["slokano"].toString(), QStringLiteral("47"));

        // No book-wide analysis document: each chapter has its own.
        QVERIFY(!QFile::exists(site.books + QStringLiteral("/Bhagavadgītā/analysis.json")));
        const QJsonArray analysis = readArray(site.books + QStringLiteral("/Bhagavadgītā/1/analysis.json"));
        QCOMPARE(analysis.size(), 4 + 7); // four words in the first line (two of them compounds), seven in the second

        // Anvaya numbers read as line.word. For example, "2.2" is the second word of the second
        // line, which is पाण्डवाः.
        const QJsonObject compound = wordAt(analysis, "1", "1.1");
        QCOMPARE(compound.value("chaptno").toString(), QStringLiteral("1"));
        QCOMPARE(compound.value("word").toString(), QStringLiteral("धर्मक्षेत्रे"));
        // No sandhi applies to this compound, so its sandhied and unsandhied forms are the same.
        QCOMPARE(compound.value("sandhied_word").toString(), QStringLiteral("धर्मक्षेत्रे"));
        // Compound members are joined with " + " in samAsa and with a hyphen in the morphology
        // fields.
        QCOMPARE(compound.value("samAsa").toString(), QStringLiteral("धर्म + क्षेत्र"));
        QCOMPARE(compound.value("morph_in_context").toString(), QStringLiteral("धर्म-क्षेत्र{नपुं;7;एक}"));
        QCOMPARE(compound.value("morph_analysis").toString(), QStringLiteral("धर्म-क्षेत्र{नपुं}{7;एक}"));
        // A relation is written as "label,anvaya of the head"; here the head is the word at 1.2.
        QCOMPARE(compound.value("kaaraka_sambandha").toString(), QStringLiteral("विशेषणम्,1.2"));
        // Member lemma ids are joined with '+' in the same order as the members.
        QCOMPARE(compound.value("lemma_id").toString(), QStringLiteral("101+102"));
        // The original CoNLL-U range line is kept, starting with the multiword range "1-2" and the
        // surface form.
        QVERIFY(compound.value("conllu").toString().startsWith(QStringLiteral("1-2\tdharmakṣetre")));
        // An adjective takes the colour of the word it qualifies: a place (orange).
        QCOMPARE(compound.value("bgcolor").toString(), QStringLiteral("#FFE0B2"));

        // The compound at 1.1 points to this word, which is itself a locus of the word at 1.4.
        const QJsonObject place = wordAt(analysis, "1", "1.2");
        QCOMPARE(place.value("word").toString(), QStringLiteral("कुरुक्षेत्रे"));
        QCOMPARE(place.value("kaaraka_sambandha").toString(), QStringLiteral("अधिकरणम्,1.4"));

        // The sandhied form पाण्डवाश् differs from the dictionary-style word पाण्डवाः. Both are
        // stored.
        const QJsonObject subject = wordAt(analysis, "1", "2.2");
        QCOMPARE(subject.value("word").toString(), QStringLiteral("पाण्डवाः"));
        QCOMPARE(subject.value("sandhied_word").toString(), QStringLiteral("पाण्डवाश्"));
        QCOMPARE(subject.value("kaaraka_sambandha").toString(), QStringLiteral("कर्ता,2.6"));
        QCOMPARE(subject.value("bgcolor").toString(), QStringLiteral("#BBDEFB"));
        QCOMPARE(subject.value("poem").toString(), QStringLiteral("6"));

        // The two words of one multiword token share its surface form.
        QCOMPARE(wordAt(analysis, "1", "2.3").value("sandhied_word").toString(), QStringLiteral("चैव"));
        QCOMPARE(wordAt(analysis, "1", "2.4").value("sandhied_word").toString(), QStringLiteral("चैव"));
        // च, the first word of the multiword token, points to 2.2.
        QCOMPARE(wordAt(analysis, "1", "2.3").value("kaaraka_sambandha").toString(), QStringLiteral("समुच्चयद्योतकः,2.2"));
        QCOMPARE(wordAt(analysis, "1", "2.3").value("morph_in_context").toString(), QStringLiteral("च{अव्य}"));

        const QJsonObject verb = wordAt(analysis, "1", "2.6");
        // The finite verb heads the sentence, so it has no relation of its own and gets "-".
        QCOMPARE(verb.value("kaaraka_sambandha").toString(), QStringLiteral("-"));
        QCOMPARE(verb.value("morph_in_context").toString(), QStringLiteral("कृ{लङ्;प्र;बहु}"));
        QCOMPARE(verb.value("prayoga").toString(), QStringLiteral("कर्तरि"));
        QCOMPARE(verb.value("bgcolor").toString(), QStringLiteral("#FFF9C4"));
        QCOMPARE(wordAt(analysis, "1", "2.5").value("kaaraka_sambandha").toString(), QStringLiteral("कर्म,2.6"));
        QCOMPARE(wordAt(analysis, "1", "2.7").value("kaaraka_sambandha").toString(), QStringLiteral("सम्बोध्यः,2.6"));
        QCOMPARE(wordAt(analysis, "1", "2.7").value("bgcolor").toString(), QStringLiteral("#F8BBD0"));

        // Chapter 2: the broken line is left out and the unknown head counted; the word stays.
        const QJsonArray second = readArray(site.books + QStringLiteral("/Bhagavadgītā/2/analysis.json"));
        // Of the chapter's lines, the broken one is dropped, leaving three words.
        QCOMPARE(second.size(), 3);
        QCOMPARE(wordAt(second, "47", "1.3").value("kaaraka_sambandha").toString(), QStringLiteral("-"));
        QCOMPARE(wordAt(second, "47", "1.3").value("word").toString(), QStringLiteral("ते"));
        // Two problems are counted as skipped: the broken line and the unknown head. The word with
        // the unknown head is still kept.
        QCOMPARE(site.report.skipped, 2);
        // Problems are listed in the order they are met, each ending with "file:line: message".
        // endsWith allows any path before the file name. On failure, the whole list is printed.
        QVERIFY2(site.report.problems.value(0).endsWith(QStringLiteral("dcs_parsed.conllu:33: a broken word line (3 columns, ten are needed)")),
            qPrintable(site.report.problems.join('\n')));
        QVERIFY2(site.report.problems.value(1).endsWith(QStringLiteral("dcs_parsed.conllu:35: the head 9 of word 4 is not a word of the sentence")),
            qPrintable(site.report.problems.join('\n')));
        QCOMPARE(site.report.verses, 2);
        // 14 words in total: 11 in chapter 1 plus 3 in chapter 2.
        QCOMPARE(site.report.words, 14);
        // The verse and chapter counts come from the same report, so all three totals must agree
        // with the documents above.
        QCOMPARE(site.report.chapters, 2);
    }

    // The older DCS layout: lemma id and unsandhied form in two more columns; no parse; a word with
    // no features. Levels come from the chapter name.
    void dcsOlderLayoutWithoutParse()
    {
        QTemporaryDir dir;
        const Imported site = import(dir, { QStringLiteral("dcs_old_layout.conllu") });
        // The book name comes from the comments of this older-layout file.
        const QJsonObject book = readArray(site.books + QStringLiteral("/books.json"))[0].toObject();
        QCOMPARE(book.value("book").toString(), QStringLiteral("Rāmāyaṇa"));
        // The part name "1" comes from the chapter name, as the comment above says.
        QCOMPARE(book.value("part1")[0]["part2"][0]["part"].toString(), QStringLiteral("1"));
        QCOMPARE(book.value("part1")[0]["part2"][0]["chapters"].toArray(), QJsonArray({ "1" }));

        // With a named part, the chapter's analysis lies one folder deeper: book/part/chapter.
        const QJsonArray analysis = readArray(site.books + QStringLiteral("/Rāmāyaṇa/1/1/analysis.json"));
        QCOMPARE(analysis.size(), 4);
        const QJsonObject compound = wordAt(analysis, "1", "1.1");
        QCOMPARE(compound.value("word").toString(), QStringLiteral("तपस्स्वाध्यायनिरतम्"));
        // A three-member compound: its members and their lemma ids are joined in the same order.
        QCOMPARE(compound.value("samAsa").toString(), QStringLiteral("तपस् + स्वाध्याय + निरत"));
        QCOMPARE(compound.value("lemma_id").toString(), QStringLiteral("2001+2002+2003"));
        QCOMPARE(compound.value("kaaraka_sambandha").toString(), QStringLiteral("-"));
        QCOMPARE(compound.value("bgcolor").toString(), QStringLiteral("#C8E6C9")); // by its accusative
        const QJsonObject bare = wordAt(analysis, "1", "1.2");
        // A word with no features has only its lemma as morphology, and its colour falls back to
        // white.
        QCOMPARE(bare.value("morph_in_context").toString(), QStringLiteral("तपस्विन्"));
        QCOMPARE(bare.value("bgcolor").toString(), QStringLiteral("#FFFFFF"));
        // Nothing in this file is reported as a problem.
        QCOMPARE(site.report.skipped, 0);
    }

    // A cycle has no root: its words keep their forms and lose those relations; the next sentence is
    // read as usual, with the glosses of MISC as meanings. Sentence ids number the verses.
    void parseWithCycle()
    {
        QTemporaryDir dir;
        // The title "Treebank" names the book, and the folders are named after it.
        const Imported site = import(dir, { QStringLiteral("ud_cycle.conllu") }, QStringLiteral("Treebank"));
        const QJsonArray verses = readArray(site.books + QStringLiteral("/Treebank/slokas.json"));
        QCOMPARE(verses.size(), 2);
        // The verse number comes from the sentence id, not from its position in the file.
        QCOMPARE(verses[0]["slokano"].toString(), QStringLiteral("3"));
        QCOMPARE(verses[0]["sparts"][0].toString(), QStringLiteral("रामो वनं गच्छति"));
        const QJsonArray analysis = readArray(site.books + QStringLiteral("/Treebank/1/analysis.json"));
        // All three words of the cyclic parse lose their relation and get "-".
        for (const QString& anvaya : { "1.1", "1.2", "1.3" })
            QCOMPARE(wordAt(analysis, "3", anvaya).value("kaaraka_sambandha").toString(), QStringLiteral("-"));
        // The verb still takes its colour from its own form, even without a relation.
        QCOMPARE(wordAt(analysis, "3", "1.3").value("bgcolor").toString(), QStringLiteral("#FFF9C4"));
        QCOMPARE(wordAt(analysis, "4", "1.1").value("kaaraka_sambandha").toString(), QStringLiteral("कर्ता,1.3"));
        // A gloss in the MISC column is stored as english_meaning.
        QCOMPARE(wordAt(analysis, "4", "1.2").value("english_meaning").toString(), QStringLiteral("forest"));
        // The cycle counts as one skipped item, reported at the sentence's first line.
        QCOMPARE(site.report.skipped, 1);
        QVERIFY(site.report.problems.value(0).contains(QStringLiteral("ud_cycle.conllu:1: the parse of the sentence has a cycle")));
    }

    // TEI: nested divs give part and chapter (n, else head), lg numbering by n, the last number of its xml:id (the verse's own) or place;
    // segments joined; notes and readings kept aside; a verse without lines skipped.
    void teiEdition()
    {
        QTemporaryDir dir;
        // This one TEI file gives the book tree, the verses with their notes and readings, and one
        // skipped verse.
        const Imported site = import(dir, { QStringLiteral("edition_tei.xml") });
        const QJsonObject book = readArray(site.books + QStringLiteral("/books.json"))[0].toObject();
        QCOMPARE(book.value("book").toString(), QStringLiteral("Meghadūta"));
        // The first part groups a named part with its chapter. The second part is unnamed, and its
        // div stands as a chapter on its own.
        const QJsonArray groups = book.value("part1")[0]["part2"].toArray();
        QCOMPARE(book.value("part1")[0]["part"].toString(), QString());
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0]["part"].toString(), QStringLiteral("Pūrvamegha"));
        QCOMPARE(groups[0]["chapters"].toArray(), QJsonArray({ "Sarga 1" }));
        QCOMPARE(groups[1]["part"].toString(), QString());
        QCOMPARE(groups[1]["chapters"].toArray(), QJsonArray({ "Uttaramegha" }));

        // Verses are written at the level of their part: Pūrvamegha's slokas.json holds that
        // part's three verses.
        const QJsonArray verses = readArray(site.books + QStringLiteral("/Meghadūta/Pūrvamegha/slokas.json"));
        QCOMPARE(verses.size(), 3);
        QCOMPARE(verses[0]["slokano"].toString(), QStringLiteral("1"));
        QCOMPARE(verses[0]["sparts"].toArray(),
            QJsonArray({ QStringLiteral("कश्चित् कान्ता विरहगुरुणा"), QStringLiteral("स्वाधिकारात् प्रमत्तः") }));
        // Both the note inside a line and the note standing between verses are attached to verse
        // 1.
        QCOMPARE(verses[0]["notes"].toArray(),
            QJsonArray({ QStringLiteral("a note on the line"), QStringLiteral("A note between verses") }));
        QCOMPARE(verses[1]["slokano"].toString(), QStringLiteral("2"));
        QCOMPARE(verses[1]["sparts"][0].toString(), QStringLiteral("तस्मिन्न् अद्रौ कतिचिद् अबलाविप्रयुक्तः"));
        // The apparatus reading is kept beside the verse, not in its lines.
        QCOMPARE(verses[1]["readings"].toArray(), QJsonArray({ QStringLiteral("katicana") }));
        // After the skipped verse 3, the next verse keeps its own number, 4; no renumbering takes
        // place.
        QCOMPARE(verses[2]["slokano"].toString(), QStringLiteral("4"));
        // TEI carries no parse, so the chapter has no analysed words. This holds whether the
        // document is empty or not written.
        QCOMPARE(readArray(site.books + QStringLiteral("/Meghadūta/Pūrvamegha/Sarga 1/analysis.json")).size(), 0);
        // The unnamed part's single verse is written to the book-level slokas.json.
        QCOMPARE(readArray(site.books + QStringLiteral("/Meghadūta/slokas.json")).size(), 1);
        QCOMPARE(site.report.skipped, 1);
        QVERIFY(site.report.problems.value(0).endsWith(QStringLiteral("edition_tei.xml:23: verse 3 has no lines")));
    }

    // An edition as published: the reference that ends a verse's last line becomes its number between
    // double dandas; a line with a caesura and a line break reads as one line.
    void teiReferenceAtTheLineEnd()
    {
        QTemporaryDir dir;
        const Imported site = import(dir, { QStringLiteral("published/raghuvamsa_tei.xml") });
        // This edition's first chapter holds two verses.
        const QJsonArray first = readArray(site.books + QStringLiteral("/Raghuvaṃśa/1/slokas.json"));
        QCOMPARE(first.size(), 2);
        QCOMPARE(first[0]["sparts"].toArray(),
            QJsonArray({ QStringLiteral("वागर्थाव् इव संपृक्तौ वागर्थप्रतिपत्तये ।"),
                QStringLiteral("जगतः पितरौ वन्दे पार्वतीपरमेश्वरौ ॥ १ ॥") }));
        const QJsonArray second = readArray(site.books + QStringLiteral("/Raghuvaṃśa/slokas.json"));
        QCOMPARE(second.size(), 1);
        // Here the verse's fourth line carries the reference.
        QCOMPARE(second[0]["sparts"][3].toString(), QStringLiteral("यशोधनो धेनुम् ऋषेर् मुमोच ॥ १ ॥"));
        // The text of the note is kept as given in the edition.
        QCOMPARE(second[0]["notes"].toArray(), QJsonArray({ QStringLiteral("Upajāti.") }));
    }

    // Copies the TEI fixture and cuts it 20 bytes past the start of the second verse's lg tag, so
    // the XML ends inside that element. The first verse must still be imported, and the cut
    // counted once with a "breaks off" problem.
    void teiThatBreaksOffKeepsWhatCameBefore()
    {
        QTemporaryDir dir;
        QFile::copy(data + QStringLiteral("edition_tei.xml"), dir.path() + QStringLiteral("/cut.xml"));
        QFile cut(dir.path() + QStringLiteral("/cut.xml"));
        QVERIFY(cut.open(QIODevice::ReadWrite));
        const QByteArray all = cut.readAll();
        cut.resize(all.indexOf("<lg xml:id=\"Megh_1.2\">") + 20);
        cut.close();
        // The importer is called directly here, because the input lies in the temporary folder and
        // not in the fixture folder.
        CorpusImporter::Options options;
        options.inputs << cut.fileName();
        options.output = dir.path() + QStringLiteral("/site");
        const ImportReport report = CorpusImporter::run(options);
        QCOMPARE(report.verses, 1);
        QCOMPARE(report.skipped, 1);
        QVERIFY2(report.problems.value(0).contains(QStringLiteral("the XML breaks off")), qPrintable(report.problems.value(0)));
    }

    // Plain text: numbers with prefixes, letters and gaps; a number without lines and lines without a
    // number are counted.
    void plainTextWithIrregularNumbers()
    {
        QTemporaryDir dir;
        // The title "Gita" names the book, which has no levels, so its verses go straight into
        // Gita/slokas.json.
        const Imported site = import(dir, { QStringLiteral("irregular.txt") }, QStringLiteral("Gita"));
        const QJsonArray first = readArray(site.books + QStringLiteral("/Gita/slokas.json"));
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0]["chaptno"].toString(), QStringLiteral("1"));
        QCOMPARE(first[0]["slokano"].toString(), QStringLiteral("1"));
        // Plain-text lines keep their dandas and the verse reference as written.
        QCOMPARE(first[0]["sparts"].toArray(),
            QJsonArray({ QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः ।"),
                QStringLiteral("मामकाः पाण्डवाश् चैव किम् अकुर्वत सञ्जय ॥ १ ॥") }));
        // A number with a letter suffix is kept whole as "3ab".
        QCOMPARE(first[1]["slokano"].toString(), QStringLiteral("3ab"));
        QCOMPARE(first[2]["chaptno"].toString(), QStringLiteral("2"));
        QCOMPARE(first[2]["slokano"].toString(), QStringLiteral("47"));
        // Three problems are skipped: two runs of lines with no verse number, and one number with
        // no lines.
        QCOMPARE(site.report.skipped, 3);
        QVERIFY(site.report.problems.value(0).endsWith(QStringLiteral("irregular.txt:2: 1 line(s) without a verse number")));
        QVERIFY(site.report.problems.value(1).endsWith(QStringLiteral("irregular.txt:8: verse 2.47 has no lines")));
        QVERIFY(site.report.problems.value(2).endsWith(QStringLiteral("irregular.txt:10: 1 line(s) without a verse number")));
    }

    // A folder of several formats goes into one library; a file of no known format is counted; the
    // output is replaced only when the new library is complete.
    void folderIntoOneLibraryReplacingTheOld()
    {
        QTemporaryDir dir;
        const QString output = dir.path() + QStringLiteral("/site");
        // A marker file in an existing output proves later that the old library is replaced as a
        // whole, not merged.
        QDir().mkpath(output);
        QFile marker(output + QStringLiteral("/old.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // A Markdown file is of no known format, so it is counted among the files but gives no
        // book.
        QFile unknown(dir.path() + QStringLiteral("/in/notes.md"));
        QDir().mkpath(dir.path() + QStringLiteral("/in"));
        QVERIFY(unknown.open(QIODevice::WriteOnly));
        unknown.write("# just notes\n");
        unknown.close();
        for (const QString& file : { "dcs_parsed.conllu", "edition_tei.xml" })
            QVERIFY(QFile::copy(data + file, dir.path() + QStringLiteral("/in/") + file));

        CorpusImporter::Options options;
        options.inputs << dir.path() + QStringLiteral("/in");
        options.output = output;
        const ImportReport report = CorpusImporter::run(options);
        // Two books come from the two fixtures, and all three files in the folder are counted.
        QCOMPARE(report.books, 2);
        QCOMPARE(report.files, 3);
        // The marker is gone, so the old output was replaced.
        QVERIFY(!QFile::exists(output + QStringLiteral("/old.txt")));
        QVERIFY(QFile::exists(CorpusImporter::booksFolderOf(output) + QStringLiteral("/books.json")));
        // Only the input folder and the site remain, so no staging folder is left beside the
        // output.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({ "in", "site" }));

        // Cancelled: nothing written, the library as it was.
        bool cancelled = false;
        // A cancel callback that returns true stops the import. The cancelled flag must be set,
        // and the library written before must stay as it was.
        CorpusImporter::run(options, {}, [] { return true; }, &cancelled);
        QVERIFY(cancelled);
        QVERIFY(QFile::exists(CorpusImporter::booksFolderOf(output) + QStringLiteral("/books.json")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({ "in", "site" }));

        // Nothing to import: an error, and the library stays.
        options.inputs = QStringList { unknown.fileName() };
        // An input with nothing importable throws std::runtime_error, and the existing library is
        // not touched.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CorpusImporter::run(options));
        QVERIFY(QFile::exists(CorpusImporter::booksFolderOf(output) + QStringLiteral("/books.json")));
    }

    // The user's library: imports are merged into it (a book of the same name replaced), books removed;
    // the repository lists its books after the site's, marked, and reads them from its folder only.
    void userLibraryBesideTheSite()
    {
        QTemporaryDir dir;
        const QString site = dir.path() + QStringLiteral("/site");
        const QString library = dir.path() + QStringLiteral("/library");
        CorpusImporter::Options options;
        options.inputs << data + QStringLiteral("edition_tei.xml");
        options.output = site;
        // The site holds only the TEI book, so every other book in this test comes from the user's
        // library.
        CorpusImporter::run(options);

        // The Gita is imported twice so that the second merge replaces the first.
        for (const QString& file : { "dcs_parsed.conllu", "dcs_old_layout.conllu", "dcs_parsed.conllu" }) {
            options.inputs = QStringList { data + file };
            // Each import is written to a staging folder inside the library and then merged in.
            // The staging folder is removed after the merge, as checked below.
            options.output = library + QStringLiteral("/.incoming");
            CorpusImporter::run(options);
            UserLibrary::mergeInto(library, options.output);
        }
        QVERIFY(!QFileInfo::exists(library + QStringLiteral("/.incoming")));
        const QString books = CorpusImporter::booksFolderOf(library);
        QJsonArray list = readArray(books + QStringLiteral("/books.json"));
        QCOMPARE(list.size(), 2); // the Gita imported twice is one book, now the last
        // The book that was replaced moves to the end of the list.
        QCOMPARE(list.at(0)["book"].toString(), QStringLiteral("Rāmāyaṇa"));
        QCOMPARE(list.at(1)["book"].toString(), QStringLiteral("Bhagavadgītā"));

        // The settings point the client at both the site and the user's library.
        ContentSettings settings;
        settings.siteOrigin = site;
        settings.userLibraryFolder = library;
        ApiClient client([](const QString&) {}, settings);
        BookRepository repository(&client);
        // QCoro::waitFor runs the coroutine to completion before the test goes on.
        const QList<Book> all = QCoro::waitFor(repository.fetchAllBooks());
        // The site's book comes first, followed by the user's two books, which are marked as
        // userLibrary.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].book, QStringLiteral("Meghadūta"));
        QVERIFY(!all[0].userLibrary);
        QVERIFY(all[1].userLibrary && all[2].userLibrary);
        const AnalysisList analysis
            = QCoro::waitFor(repository.fetchShlokaAnalysis(QStringLiteral("Bhagavadgītā"), "null", "null", "2", "47"));
        QCOMPARE(analysis.size(), 3);
        const ShlokaCollection verses
            = QCoro::waitFor(repository.fetchSlokams(QStringLiteral("Meghadūta"), "", "Pūrvamegha", "Sarga 1"));
        QCOMPARE(verses.size(), 3);

        UserLibrary::removeFrom(library, QStringLiteral("Bhagavadgītā"));
        // Removal deletes the book's folder and its entry in books.json.
        QVERIFY(!QFileInfo::exists(books + QStringLiteral("/Bhagavadgītā")));
        list = readArray(books + QStringLiteral("/books.json"));
        QCOMPARE(list.size(), 1);
        // The same repository shows the removal on its next fetch.
        QCOMPARE(QCoro::waitFor(repository.fetchAllBooks()).size(), 2);
        // Removing a book that is no longer there throws.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, UserLibrary::removeFrom(library, QStringLiteral("Bhagavadgītā")));
    }

    // The library object imports on a thread of its own and reports its progress and outcome.
    void userLibraryImportsOffTheInterfaceThread()
    {
        QTemporaryDir dir;
        // The UserLibrary object is created on its own folder inside the temporary directory.
        UserLibrary library(dir.path() + QStringLiteral("/library"));
        QSignalSpy changed(&library, &UserLibrary::libraryChanged);
        library.addTexts({ QUrl::fromLocalFile(data + QStringLiteral("irregular.txt")) });
        // The import is still running right after addTexts returns, so the work is asynchronous.
        QVERIFY(library.isImporting());
        // The test waits up to 20 seconds for libraryChanged, which marks the end of the import.
        QVERIFY(changed.wait(20000));
        QVERIFY(!library.isBusy());
        QVERIFY2(library.message().startsWith(QStringLiteral("Imported 1 book:")), qPrintable(library.message()));
        // The three problems are the same ones the plain-text test reports for this file.
        QCOMPARE(library.problems().size(), 3);
        QCOMPARE(readArray(CorpusImporter::booksFolderOf(library.folder()) + QStringLiteral("/books.json")).size(), 1);

        // With no title given, the book takes its name from the file, "irregular".
        library.removeBook(QStringLiteral("irregular"));
        QVERIFY(changed.wait(20000));
        QCOMPARE(library.message(), QStringLiteral("irregular was removed from your library."));
    }

    // The imported library is searchable: the analysed words by their forms and lemmas (each
    // chapter's own analysis document read), the words of a verse without an analysis by its lines.
    void importedTextsAreSearchable_data()
    {
        // Each row gives a query, whether to match by lemma (byStem), and the places the hits must
        // name.
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("byStem");
        QTest::addColumn<QStringList>("places");
        // A place reads "book › part · chapter.verse", and the part is left out when the book has
        // no named part.
        QTest::newRow("surface word") << "अकुर्वत" << false << QStringList { "Bhagavadgītā · 1.1" };
        QTest::newRow("sandhi form") << "पाण्डवाश्" << false << QStringList { "Bhagavadgītā · 1.1" };
        QTest::newRow("compound member's lemma") << "क्षेत्र" << true << QStringList { "Bhagavadgītā · 1.1" };
        QTest::newRow("lemma of the second chapter") << "त्वद्" << true << QStringList { "Bhagavadgītā · 2.47" };
        // A lemma typed in IAST finds its Devanagari lemma, so queries are converted before
        // matching.
        QTest::newRow("lemma typed in IAST") << "kṛ" << true << QStringList { "Bhagavadgītā · 1.1" };
        QTest::newRow("older layout") << "तपस्वी" << false << QStringList { "Rāmāyaṇa › 1 · 1.1" };
        QTest::newRow("TEI word") << "प्रमत्तः" << false << QStringList { "Meghadūta › Pūrvamegha · Sarga 1.1" };
        QTest::newRow("TEI word in IAST") << "lalitavanitāḥ" << false << QStringList { "Meghadūta · Uttaramegha.1" };
        QTest::newRow("TEI segment") << "virahaguruṇā" << false << QStringList { "Meghadūta › Pūrvamegha · Sarga 1.1" };
        // A reading from the apparatus must not be indexed as a word of the verse.
        QTest::newRow("a reading of the apparatus is no word of the line") << "katicana" << false << QStringList {};
    }
    void importedTextsAreSearchable()
    {
        QFETCH(QString, query);
        QFETCH(bool, byStem);
        QFETCH(QStringList, places);
        QTemporaryDir dir;
        const Imported site = import(dir,
            { QStringLiteral("dcs_parsed.conllu"), QStringLiteral("dcs_old_layout.conllu"),
                QStringLiteral("edition_tei.xml") });
        // The index the importer wrote is queried directly, with no rebuild.
        LibraryIndex index(site.books + QStringLiteral("/search.sqlite"));
        QStringList found;
        for (const SearchHit& hit : index.search(query, byStem)) {
            found << SearchResultModel::placeOf(hit);
        }
        // Several hits in one verse give the same place, so duplicates are removed before
        // comparing.
        found.removeDuplicates();
        QCOMPARE(found, places);
    }

    // The index the importer writes as it goes is the one the library's documents give: row for row
    // what the index builder makes of the written library, whether the verses came in the library's
    // order (written with them) or not (a chapter coming back, a book met again after another, a verse
    // number twice in a chapter: built from the documents); books of one unnamed level included.
    void indexWrittenWithTheLibraryIsTheLibrarysIndex_data()
    {
        // Each row lists the inputs imported together and an optional book title.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("title");
        QTest::newRow("formats in order") << QStringList { "dcs_parsed.conllu", "dcs_old_layout.conllu", "edition_tei.xml" } << QString();
        QTest::newRow("one flat book") << QStringList { "irregular.txt" } << QStringLiteral("Gita");
        // The same chapter comes back after another book, so the verses arrive out of the
        // library's order.
        QTest::newRow("a chapter comes back") << QStringList { "dcs_parsed.conllu", "edition_tei.xml", "dcs_parsed.conllu" } << QString();
        // One title for three formats puts everything into one book.
        QTest::newRow("everything in one book") << QStringList { "dcs_parsed.conllu", "edition_tei.xml", "irregular.txt" } << QStringLiteral("All");
        QTest::newRow("a text met twice") << QStringList { "edition_tei.xml", "edition_tei.xml" } << QStringLiteral("Twice");
        QTest::newRow("a verse number twice in a chapter") << QStringList { "repeated_verse.conllu" } << QString();
    }
    void indexWrittenWithTheLibraryIsTheLibrarysIndex()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, title);
        QTemporaryDir dir;
        // Importing at least one verse ensures that the comparison below is not made between two
        // empty indexes.
        const Imported site = import(dir, files, title);
        QVERIFY(site.report.verses > 0);
        const QString written = site.books + QStringLiteral("/search.sqlite");
        const QString rebuilt = dir.path() + QStringLiteral("/rebuilt.sqlite");
        // The index is rebuilt from the written documents alone, and the rebuilt one must equal
        // the one written during the import.
        SearchIndexBuilder::build(site.books, rebuilt);
        const QStringList rows = indexRows(written);
        // More than 10 rows guards against two empty or unreadable indexes matching each other.
        QVERIFY(rows.size() > 10);
        QCOMPARE(rows, indexRows(rebuilt));
        // No hidden temporary files may remain in the books folder after the import.
        QCOMPARE(QDir(site.books).entryList(QStringList { QStringLiteral(".*.tmp") }, QDir::Files | QDir::Hidden), QStringList());
    }

    // Search covers the site and the user's own library: the user's verses after the site's, marked;
    // an import into the user's library is found once the libraries are said to have changed.
    void searchCoversTheUsersLibrary()
    {
        // This test first searches the site alone, then merges a user import and searches again.
        QTemporaryDir dir;
        const QString library = dir.path() + QStringLiteral("/library");
        const Imported site = import(dir, { QStringLiteral("edition_tei.xml") });
        ContentSettings settings;
        settings.siteOrigin = dir.path() + QStringLiteral("/site");
        settings.userLibraryFolder = library;
        ApiClient client([](const QString&) {}, settings);
        QTemporaryDir cache;
        LibrarySearch search(&client, cache.path());
        // The site holds only the TEI book, so a word of the Gita finds nothing yet.
        search.search(QStringLiteral("अकुर्वत"), false);
        // QTRY_VERIFY keeps the event loop running until the search has finished.
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(search.message(), LibrarySearch::nothingFoundMessage);

        CorpusImporter::Options options;
        options.inputs = QStringList { data + QStringLiteral("dcs_parsed.conllu") };
        options.output = library + QStringLiteral("/.incoming");
        // The importer writes no search index for this user import. The Gita's verse is found only
        // after librariesChanged.
        options.searchIndex = false;
        CorpusImporter::run(options);
        UserLibrary::mergeInto(library, options.output);
        search.librariesChanged();
        QTRY_VERIFY(!search.isLoading());
        QCOMPARE(search.message(), QString());
        SearchResultModel* results = search.results();
        // The single hit is the Gita's verse, marked as coming from the user's book.
        QCOMPARE(results->rowCount(), 1);
        QCOMPARE(results->index(0).data(SearchResultModel::BookRole).toString(), QStringLiteral("Bhagavadgītā"));
        QVERIFY(results->index(0).data(SearchResultModel::UserBookRole).toBool());

        // Both libraries at once, the site's first; the command marks the user's lines.
        LibraryIndex siteIndex(site.books + QStringLiteral("/search.sqlite"));
        LibraryIndex userIndex(LibrarySearch::userIndexFile(library));
        // The IAST query matches अकुर्वत. Each output line is tab-separated, and a line from the
        // user's library ends with "your library".
        const SearchCommand::Outcome user = SearchCommand::search(&siteIndex, &userIndex, QStringLiteral("akurvata"));
        QCOMPARE(user.status, SearchCommand::Found);
        const QStringList lines = user.output.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(QStringLiteral("\tअकुर्वत\tyour library")), qPrintable(lines[0]));
        // With no user index passed, the site's hits carry no user marking.
        const SearchCommand::Outcome own = SearchCommand::search(&siteIndex, nullptr, QStringLiteral("pramattaḥ"));
        QCOMPARE(own.status, SearchCommand::Found);
        QVERIFY2(!own.output.contains(QStringLiteral("your library")), qPrintable(own.output));
    }

    // A book of the user's with the name of one of the site's: the book tree lists the site's, and
    // search finds the site's verses of it, not the user's; the user's other books are found as theirs.
    void usersBookNamedAsTheSitesIsTheSites()
    {
        QTemporaryDir dir;
        // The site holds the Gita, and the user imports the Gita too, so the two share a book
        // name.
        const Imported site = import(dir, { QStringLiteral("dcs_parsed.conllu") });
        const QString library = dir.path() + QStringLiteral("/library");
        // Each import goes through a staging folder and is merged into the library, without
        // writing its own index.
        for (const QString& file : { "dcs_parsed.conllu", "dcs_old_layout.conllu" }) {
            CorpusImporter::Options options;
            options.inputs = QStringList { data + file };
            options.output = library + QStringLiteral("/.incoming");
            options.searchIndex = false;
            CorpusImporter::run(options);
            UserLibrary::mergeInto(library, options.output);
        }
        ContentSettings settings;
        settings.siteOrigin = dir.path() + QStringLiteral("/site");
        settings.userLibraryFolder = library;
        ApiClient client([](const QString&) {}, settings);
        BookRepository repository(&client);
        QStringList tree;
        for (const Book& book : QCoro::waitFor(repository.fetchAllBooks()))
            tree << book.book + (book.userLibrary ? QStringLiteral(" (yours)") : QString());
        // The user's Gita is left out of the tree because the site has a book of that name; the
        // user's other book is marked as theirs.
        QCOMPARE(tree, QStringList({ "Bhagavadgītā", "Rāmāyaṇa (yours)" }));

        LibraryIndex siteIndex(site.books + QStringLiteral("/search.sqlite"));
        LibraryIndex userIndex(LibrarySearch::userIndexFile(library));
        const auto found = [&](const QString& query) {
            QStringList places;
            // searchBoth queries both indexes with a limit of 100 hits.
            for (const SearchHit& hit : LibrarySearch::searchBoth(&siteIndex, &userIndex, query, false, 100))
                places << hit.book + (hit.userLibrary ? QStringLiteral(" (yours)") : QString());
            places.removeDuplicates();
            return places;
        };
        // The Gita's word is found only as the site's book, never as the user's.
        QCOMPARE(found(QStringLiteral("अकुर्वत")), QStringList({ "Bhagavadgītā" }));
        QCOMPARE(found(QStringLiteral("तपस्वी")), QStringList({ "Rāmāyaṇa (yours)" }));
    }

    void commandLine_data()
    {
        // An empty error column means the arguments must parse and give the expected values.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("full") << QStringList { "q", "--import-text", "a", "b", "--output", "o", "--title", "T", "--text-scheme", "HK" } << QString();
        QTest::newRow("no output") << QStringList { "q", "--import-text", "a" } << "No --output folder";
        QTest::newRow("no input") << QStringList { "q", "--import-text", "--output", "o" } << "No file or folder to import";
        // The --output=o form is accepted beside --output o, so the error here can only come from
        // the scheme.
        QTest::newRow("scheme") << QStringList { "q", "--import-text", "a", "--output=o", "--text-scheme", "xyz" } << "Unknown text scheme xyz";
        QTest::newRow("unknown") << QStringList { "q", "--import-text", "a", "--output", "o", "--frob" } << "Unknown option --frob";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // parse does not throw: it returns its error as text in Arguments::error.
        const ImportTextCommand::Arguments parsed = ImportTextCommand::parse(args);
        QCOMPARE(parsed.error, error);
        if (error.isEmpty()) {
            QCOMPARE(parsed.inputs, QStringList({ "a", "b" }));
            QCOMPARE(parsed.output, QStringLiteral("o"));
            QCOMPARE(parsed.title, QStringLiteral("T"));
            // The scheme given as "HK" is stored in lowercase.
            QCOMPARE(parsed.scheme, QStringLiteral("hk"));
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
