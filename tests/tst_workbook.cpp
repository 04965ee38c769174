/*
 * Tests the workbook export end to end: each case builds a table from a small word analysis,
 * writes an .xlsx through WorkbookExporter or TableExporter, then runs a Python helper script
 * using openpyxl and compares its JSON account of the sheets, cells, row heights and column
 * widths. The helpers in the anonymous namespace parse test JSON into an analysis list, find
 * python3, run the reader and address cells and widths by 1-based sheet position. Other cases call
 * the pure functions directly: heading text and fill from a column key, pixel-to-character width
 * conversion, file-name building and turning dialog URLs into local paths. Every read-back depends
 * on initTestCase having found python3.
 */
#include "content/json_value.h"
#include "table/sa_data_source.h"
#include "table/table_exporter.h"
#include "table/workbook_exporter.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
// Returns the top-level elements of the parsed JSON; every fixture here is an array of word
// objects, so each element is one word.
AnalysisList analysisOf(const QByteArray& json) { return JsonValue::parse(json).elements(); }

// openpyxl ships with the system Python; a Python from elsewhere on PATH may lack it.
QString python()
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    // Falls back to the first python3 on PATH; an empty string means none was found, which
    // initTestCase reports as a failure.
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The workbook as openpyxl reads it (see tests/support/read_workbook.py).
QJsonObject readBack(const QString& path)
{
    QProcess reader;
    // The script path is built by joining the source-folder macro with the literal, so the reader
    // is taken from the source tree.
    reader.start(python(), { QStringLiteral(QUILLORAS_SOURCE_DIR "/tests/support/read_workbook.py"), path });
    // Waits at most 60 seconds; a timeout or a nonzero exit gives an empty object, so callers see
    // isEmpty() or failing comparisons instead of a hang.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning().noquote() << "read_workbook.py failed:" << reader.readAllStandardError();
        return {};
    }
    // Output that does not parse as a JSON object also yields an empty object.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QJsonObject cellAt(const QJsonObject& book, int row, int column) // 1-based, as in the sheet
{
    // "cells" is an array of rows, each an array of cell objects; subtracting 1 turns sheet
    // numbering into array indices.
    return book["cells"].toArray()[row - 1].toArray()[column - 1].toObject();
}

QString columnLetter(int column) // 1-based
{
    QString letters;
    // Bijective base 26, letters built from the right: 28 gives (27 % 26) = 1 → 'B', then column
    // becomes 1 and gives 'A', so "AB"; 26 gives "Z" and 301 gives "KO".
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

// The on-screen pixels a stored sheet width stands for (7 px per character unit, as the
// workbook's default font is measured).
int pixelsOf(const QJsonObject& book, int column)
{
    // Widths are keyed by column letter; the stored character width times 7 is rounded to the
    // nearest pixel, so a stored 28.57 reads as 200.
    return int(std::lround(book["widths"].toObject()[columnLetter(column)].toDouble() * 7));
}

// Three words: the first two share word and colour but have different anvaya_no, so they make two
// columns with identical headings; the second lacks english_meaning and the third lacks poem. "12"
// and "1.10" look numeric but must stay text, since 1.10 as a number would lose its trailing zero.
const QByteArray verse = R"([
  {"word": "rAmaH", "bgcolor": "#FFE0B2", "anvaya_no": "12", "poem": "रामः\nवनम्", "english_meaning": "Rama"},
  {"word": "rAmaH", "bgcolor": "#FFE0B2", "anvaya_no": "1.10", "poem": "रामः"},
  {"word": "gacCati", "bgcolor": "#c8e6c9", "anvaya_no": "3", "english_meaning": "goes"}
])";
} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT

    QTemporaryDir _folder;

    // Converts the source to a table, writes it into the temporary folder under the given name and
    // reads it back; a write failure logs the error and returns an empty object, so the caller's
    // checks fail.
    QJsonObject exported(const SADataSource& source, const QString& name)
    {
        const QString path = _folder.filePath(name);
        QString error;
        if (!WorkbookExporter::writeFile(WorkbookExporter::tableOf(source), path, &error)) {
            qWarning().noquote() << error;
            return {};
        }
        return readBack(path);
    }

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so nothing here touches the user's
        // real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(_folder.isValid());
        QVERIFY2(!python().isEmpty(), "python3 with openpyxl is needed to read workbooks back");
    }

    void wholeTable()
    {
        const QStringList keys { "anvaya_no", "poem", "english_meaning" };
        // The keys choose which word attributes become rows, in this order, below the heading row.
        SADataSource source(analysisOf(verse), keys, nullptr);
        const QJsonObject book = exported(source, "whole.xlsx");
        QVERIFY(!book.isEmpty());

        QCOMPARE(book["sheets"].toArray(), QJsonArray({ "Sheet1" }));
        // One heading row plus one row per key gives 4 rows; the label column plus one column per
        // word gives 4 columns.
        QCOMPARE(book["maxRow"].toInt(), 4);
        QCOMPARE(book["maxColumn"].toInt(), 4);

        // Headings: centred both ways; the label column grey, each word on its own colour.
        const QJsonObject label = cellAt(book, 1, 1);
        QCOMPARE(label["value"].toString(), "Word");
        QCOMPARE(label["bold"].toBool(), true);
        // Fills read back as ARGB: an opaque "FF" prefix before the upper-cased six-digit colour,
        // so "#c8e6c9" becomes "FFC8E6C9".
        QCOMPARE(label["fill"].toString(), "FFCCCCCC");
        for (int column = 1; column <= 4; ++column) {
            QCOMPARE(cellAt(book, 1, column)["horizontal"].toString(), "center");
            QCOMPARE(cellAt(book, 1, column)["vertical"].toString(), "center");
        }
        // Two words with the same colour and word: same text and fill in two columns.
        for (int column : { 2, 3 }) {
            QCOMPARE(cellAt(book, 1, column)["value"].toString(), "rAmaH");
            QCOMPARE(cellAt(book, 1, column)["bold"].toBool(), true);
            QCOMPARE(cellAt(book, 1, column)["fill"].toString(), "FFFFE0B2");
        }
        QCOMPARE(cellAt(book, 1, 4)["value"].toString(), "gacCati");
        QCOMPARE(cellAt(book, 1, 4)["fill"].toString(), "FFC8E6C9");

        // Values: text cells (never numbers), plain, wrapping only with a line break.
        const QStringList columnA { "anvaya_no", "poem", "english_meaning" };
        for (int row = 2; row <= 4; ++row) {
            QCOMPARE(cellAt(book, row, 1)["value"].toString(), columnA[row - 2]);
            QCOMPARE(cellAt(book, row, 1)["bold"].toBool(), false);
        }
        QCOMPARE(cellAt(book, 2, 2)["value"].toString(), "12");
        // "s" is openpyxl's string type; with "1.10" below it shows that values are not converted
        // to numbers.
        QCOMPARE(cellAt(book, 2, 2)["type"].toString(), "s");
        QCOMPARE(cellAt(book, 2, 3)["value"].toString(), "1.10");
        QCOMPARE(cellAt(book, 3, 2)["value"].toString(), "रामः\nवनम्");
        // Only a value holding a line break wraps; the one-line value next to it does not.
        QCOMPARE(cellAt(book, 3, 2)["wrap"].toBool(), true);
        QCOMPARE(cellAt(book, 3, 3)["wrap"].toBool(), false);
        QCOMPARE(cellAt(book, 3, 3)["fill"].type(), QJsonValue::Null);
        QVERIFY(cellAt(book, 3, 4).isEmpty()); // no value: an empty cell
        QCOMPARE(cellAt(book, 4, 4)["value"].toString(), "goes");

        // Heights in points and widths as on screen.
        const QJsonObject heights = book["heights"].toObject();
        QCOMPARE(heights["1"].toDouble(), 42.0);
        for (const char* row : { "2", "3", "4" })
            QCOMPARE(heights[row].toDouble(), 36.75);
        for (int column = 1; column <= 4; ++column)
            QCOMPARE(pixelsOf(book, column), int(source.columnWidth(column - 1)));
    }

    void noVisibleAttributeGivesOnlyHeadings()
    {
        // With no keys there are no value rows, but every word still gets its heading column.
        SADataSource source(analysisOf(verse), {}, nullptr);
        const QJsonObject book = exported(source, "headings.xlsx");
        QCOMPARE(book["maxRow"].toInt(), 1);
        QCOMPARE(book["maxColumn"].toInt(), 4);
        QCOMPARE(cellAt(book, 1, 4)["value"].toString(), "gacCati");
    }

    void unmeasuredColumnsCountAsNinetyPixels()
    {
        WorkbookExporter::Table table;
        // The label column's key is "rowLabel"; a word column's key is "#colour#position", the
        // position indexing the analysis list.
        table.columnKeys = { "rowLabel", "#FFE0B2#0" };
        // Only one width for two columns, so the word column takes the 90-pixel default.
        table.columnWidths = { 200.0 }; // the word column was never measured
        table.analysis = analysisOf(R"([{"word": "x"}])");
        const QString path = _folder.filePath("unmeasured.xlsx");
        QVERIFY(WorkbookExporter::writeFile(table, path));
        const QJsonObject book = readBack(path);
        QCOMPARE(pixelsOf(book, 1), 200);
        QCOMPARE(pixelsOf(book, 2), 90);
    }

    void badWordsStayHarmless()
    {
        const QString longWord(2000, u'क');
        QJsonArray words;
        words.append(QJsonObject {}); // no word, no colour, no values
        words.append(QJsonObject { { "bgcolor", "#FFE0B2" } }); // no word
        words.append(QJsonObject { { "word", "nohash" }, { "bgcolor", "FFE0B2" }, { "poem", "p" } });
        words.append(QJsonObject { { "word", "eight" }, { "bgcolor", "#80FFE0B2" } });
        words.append(QJsonObject { { "word", "nothex" }, { "bgcolor", "#GGHHII" } });
        words.append(QJsonObject { { "word", longWord }, { "bgcolor", "#010203" }, { "poem", 7 } });
        // 294 more words bring the total to 300, so with the label column the sheet reaches column
        // 301 ("KO"), exercising two-letter width keys.
        for (int i = 6; i < 300; ++i)
            words.append(QJsonObject { { "word", QString("w%1").arg(i) }, { "bgcolor", "#ABCDEF" } });
        // Round-trips the array through JSON text so the words come from the same parser as real
        // files.
        SADataSource source(JsonValue::parse(QJsonDocument(words).toJson()).elements(), { "poem" }, nullptr);
        const QJsonObject book = exported(source, "bad.xlsx");
        QVERIFY(!book.isEmpty());
        QCOMPARE(book["maxColumn"].toInt(), 301);

        // Keys of two pieces (no colour, or a colour without "#") keep the key as their heading.
        const QJsonObject none = cellAt(book, 1, 2);
        // A word without a colour gets the key "#0", whose empty colour piece leaves two pieces,
        // so the raw key is the heading.
        QCOMPARE(none["value"].toString(), "#0");
        QCOMPARE(none["bold"].toBool(), false);
        QCOMPARE(none["fill"].type(), QJsonValue::Null);
        const QJsonObject noWord = cellAt(book, 1, 3);
        QCOMPARE(noWord["value"].toString(), "(no word)");
        QCOMPARE(noWord["bold"].toBool(), true);
        QCOMPARE(noWord["fill"].toString(), "FFFFE0B2");
        const QJsonObject noHash = cellAt(book, 1, 4);
        // A colour without a leading "#" also leaves two pieces, "FFE0B2" and "2".
        QCOMPARE(noHash["value"].toString(), "FFE0B2#2");
        QCOMPARE(noHash["bold"].toBool(), false);
        QCOMPARE(noHash["fill"].type(), QJsonValue::Null);
        QCOMPARE(cellAt(book, 1, 5)["value"].toString(), "eight");
        QCOMPARE(cellAt(book, 1, 5)["fill"].type(), QJsonValue::Null); // not six digits: no fill
        QCOMPARE(cellAt(book, 1, 6)["value"].toString(), "nothex");
        QCOMPARE(cellAt(book, 1, 6)["fill"].type(), QJsonValue::Null);
        QCOMPARE(cellAt(book, 1, 7)["value"].toString(), longWord);
        QCOMPARE(cellAt(book, 1, 7)["fill"].toString(), "FF010203");
        QCOMPARE(cellAt(book, 2, 7)["value"].toString(), "7"); // a number written as text
        QCOMPARE(cellAt(book, 2, 7)["type"].toString(), "s");
        QCOMPARE(cellAt(book, 2, 4)["value"].toString(), "p");
        QCOMPARE(cellAt(book, 1, 301)["value"].toString(), "w299");
        QCOMPARE(cellAt(book, 1, 301)["fill"].toString(), "FFABCDEF");
        // The 2000-character word's column stops at 700 pixels, the widest case in
        // sheetColumnWidth_data.
        QCOMPARE(pixelsOf(book, 7), 700);
    }

    // Heading fills are "#RRGGBB" in upper case, or empty when there is none. A position that is
    // not a number falls back to the first word, one past the list gives "(no word)", the last "#"
    // piece is taken as the position, and a colour that is not six digits keeps the word but loses
    // its fill.
    void headingFor_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("fill");
        QTest::newRow("label") << "rowLabel"
                               << "Word" << true << "#CCCCCC";
        QTest::newRow("word") << "#abcdef#1"
                              << "second" << true << "#ABCDEF";
        QTest::newRow("two pieces") << "abcdef#1"
                                    << "abcdef#1" << false << "";
        QTest::newRow("position not a number") << "#abcdef#x"
                                               << "first" << true << "#ABCDEF";
        QTest::newRow("position beyond the list") << "#abcdef#9"
                                                  << "(no word)" << true << "#ABCDEF";
        QTest::newRow("colour holding #") << "#abcdef#x#1"
                                          << "second" << true << "#ABCDEF";
        QTest::newRow("colour not six digits") << "#abc#1"
                                               << "second" << true << "";
    }
    void headingFor()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(QString, fill);
        const auto heading
            = WorkbookExporter::headingFor(key, analysisOf(R"([{"word": "first"}, {"word": "second"}])"));
        QCOMPARE(heading.text, text);
        QCOMPARE(heading.bold, bold);
        QCOMPARE(heading.fill, fill);
    }

    // Pixel widths and the character widths expected back: 110 px gives 15.0, larger widths stop
    // at 255, and zero stays zero.
    void sheetColumnWidth_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("characters");
        QTest::newRow("narrowest column") << 110.0 << 15.0;
        QTest::newRow("widest column") << 700.0 << 99.29;
        QTest::newRow("unmeasured") << 90.0 << 12.14;
        QTest::newRow("fraction cut") << 123.9 << 16.86; // 123 px
        QTest::newRow("cap") << 5000.0 << 255.0;
        QTest::newRow("never negative") << 0.0 << 0.0;
    }
    void sheetColumnWidth()
    {
        QFETCH(double, pixels);
        QFETCH(double, characters);
        // QCOMPARE on doubles allows only a tiny relative error, so the function must return
        // values already rounded to two decimals, such as 99.29 and not 99.2857.
        QCOMPARE(WorkbookExporter::sheetColumnWidth(pixels), characters);
    }

    void fileNames_data()
    {
        QTest::addColumn<QStringList>("location");
        QTest::addColumn<QString>("name");
        // Levels are joined by "_" with "S" before the verse; "null" levels are dropped, an empty
        // verse drops the "_S_" part, and empty strings stay as empty segments, as in "B___C_S_1".
        QTest::newRow("all levels") << QStringList { "Gita", "P1", "S2", "3", "12" } << "Gita_P1_S2_3_S_12";
        QTest::newRow("no parts") << QStringList { "Gita", "null", "null", "3", "12" } << "Gita_3_S_12";
        QTest::newRow("no verse") << QStringList { "Gita", "null", "null", "3", "" } << "Gita_3";
        QTest::newRow("empty levels kept") << QStringList { "B", "", "", "C", "1" } << "B___C_S_1";
    }
    void fileNames()
    {
        QFETCH(QStringList, location);
        QFETCH(QString, name);
        TableExporter exporter;
        // The created name is both returned and stored; fileName() returns it as is and
        // suggestedFileName() adds ".xlsx".
        QCOMPARE(exporter.createXLSXFileName(location[0], location[1], location[2], location[3], location[4]), name);
        QCOMPARE(exporter.fileName(), name);
        QCOMPARE(exporter.suggestedFileName(), name + ".xlsx");
    }

    void exportThroughQmlEntry()
    {
        TableExporter exporter;
        // Before any name is created, the suggestion is a fixed default.
        QCOMPARE(exporter.suggestedFileName(), "analysis_table.xlsx");
        exporter.createXLSXFileName("A/B: c?", "null", "null", "1", "2");
        // "/", ":" and "?" each become "_"; spaces are kept.
        QCOMPARE(exporter.suggestedFileName(), "A_B_ c__1_S_2.xlsx");
        // "#" and "%" would be misread in the dialog's address: the proposed file keeps the whole name.
        exporter.createXLSXFileName("C# 100%25 Book", "null", "null", "1", "2");
        QCOMPARE(exporter.suggestedFileName(), "C_ 100_25 Book_1_S_2.xlsx");
        // Comparing through toLocalFile checks that the whole name stays in the path and is not
        // split off at "#" as a fragment.
        const QUrl proposed = exporter.suggestedFileUrl(QUrl::fromLocalFile(_folder.path()));
        QCOMPARE(proposed.toLocalFile(), _folder.filePath("C_ 100_25 Book_1_S_2.xlsx"));

        // No grid: nothing happens, and nothing is reported as a failure.
        const QString path = _folder.filePath("entry.xlsx");
        // No source has been set, so exportTo returns false without writing a file or setting an
        // error.
        QVERIFY(!exporter.exportTo(QUrl::fromLocalFile(path)));
        QCOMPARE(exporter.errorText(), "");
        QVERIFY(!QFile::exists(path));

        SADataSource source(analysisOf(verse), { "poem" }, nullptr);
        exporter.setSource(&source);
        // A missing parent folder and a qrc: address both fail and leave a reason in errorText().
        QVERIFY(!exporter.exportTo(QUrl::fromLocalFile(_folder.filePath("missing/folder/x.xlsx"))));
        QVERIFY(!exporter.errorText().isEmpty());
        QVERIFY(!exporter.exportTo(QUrl("qrc:/x.xlsx")));
        QVERIFY(!exporter.errorText().isEmpty());

        // A successful export clears the earlier error text and records the path written.
        QVERIFY(exporter.exportTo(QUrl::fromLocalFile(path)));
        QCOMPARE(exporter.errorText(), "");
        QCOMPARE(exporter.savedPath(), path);
        const QJsonObject book = readBack(path);
        // One heading row plus the single "poem" row.
        QCOMPARE(book["maxRow"].toInt(), 2);
        QCOMPARE(cellAt(book, 2, 1)["value"].toString(), "poem");
    }

    // A path typed from the home folder ("~/x.xlsx") is saved there, not in the dialog's folder.
    void typedHomePath()
    {
        const QUrl folder = QUrl::fromLocalFile(_folder.path());
        // A "~" segment after the dialog folder is read as the home folder, and a name without an
        // extension gets ".xlsx".
        QCOMPARE(TableExporter::localPathOf(QUrl(folder.path() + "/~/x.xlsx"), folder), QDir::homePath() + "/x.xlsx");
        QCOMPARE(TableExporter::localPathOf(QUrl(folder.path() + "/~/out/y"), folder), QDir::homePath() + "/out/y.xlsx");
        // Without a folder argument, "~/" alone still leads to the home folder.
        QCOMPARE(TableExporter::localPathOf(QUrl("~/z.xlsx")), QDir::homePath() + "/z.xlsx");
        // A folder named "~x" is an ordinary name.
        QCOMPARE(TableExporter::localPathOf(QUrl(folder.path() + "/~x/w.xlsx"), folder), _folder.filePath("~x/w.xlsx"));
    }

    // Every form the save dialog hands back names the same kind of local file.
    void exportToDialogForms_data()
    {
        QTest::addColumn<QString>("given"); // "url:" a file: URL of the path, "path:" the plain text, "name:" typed
        QTest::addColumn<QString>("file"); // expected file inside the temporary folder
        QTest::newRow("file URL") << "url:a.xlsx" << "a.xlsx";
        QTest::newRow("plain absolute path") << "path:b.xlsx" << "b.xlsx";
        QTest::newRow("typed name") << "name:typed.xlsx" << "typed.xlsx";
        QTest::newRow("typed name with # and %") << "name:C# 100% x.xlsx" << "C# 100% x.xlsx";
        QTest::newRow("file URL with # and %") << "url:D# 5%25.xlsx" << "D# 5%25.xlsx";
        QTest::newRow("typed name in a sub-folder") << "name:sub/c.xlsx" << "sub/c.xlsx";
        QTest::newRow("typed name without extension") << "name:plain" << "plain.xlsx";
        // The dialog hands back what is typed after its folder and a "/".
        QTest::newRow("typed absolute path") << "typed:/sub/abs.xlsx" << "sub/abs.xlsx";
        QTest::newRow("typed name, dialog form") << "typed:d.xlsx" << "d.xlsx";
    }
    void exportToDialogForms()
    {
        QFETCH(QString, given);
        QFETCH(QString, file);
        // mkpath also succeeds when "sub" already exists, as it does after the first row.
        QVERIFY(QDir(_folder.path()).mkpath("sub"));
        const QString kind = given.section(u':', 0, 0);
        const QString rest = given.section(u':', 1);
        const QUrl folder = QUrl::fromLocalFile(_folder.path());
        QUrl url;
        if (kind == "url")
            url = QUrl::fromLocalFile(_folder.filePath(rest));
        else if (kind == "path")
            url = QUrl(_folder.filePath(rest));
        else if (kind == "typed") // an absolute path typed: the temporary folder's own path, then the rest
            url = QUrl(folder.path() + u'/' + (rest.startsWith(u'/') ? _folder.path() + rest : rest));
        else
            url = QUrl(rest);
        const QString expected = _folder.filePath(file);
        // The temporary folder persists across rows and test functions, so the target is removed
        // first to make the fileExists checks mean this row's export.
        QFile::remove(expected);
        // localPathOf and fileExists must resolve the same URL to the same file, before and after
        // the export.
        QCOMPARE(TableExporter::localPathOf(url, folder), expected);
        QVERIFY(!TableExporter::fileExists(url, folder));

        SADataSource source(analysisOf(verse), { "poem" }, nullptr);
        TableExporter exporter;
        exporter.setSource(&source);
        // On failure the exporter's own reason is shown in the test output.
        QVERIFY2(exporter.exportTo(url, folder), qPrintable(exporter.errorText()));
        QCOMPARE(exporter.savedPath(), expected);
        QVERIFY(TableExporter::fileExists(url, folder));
        QCOMPARE(cellAt(readBack(expected), 2, 1)["value"].toString(), "poem");
    }

    // A failure says why once, in plain words, and a remote address is refused.
    void exportFailures()
    {
        SADataSource source(analysisOf(verse), { "poem" }, nullptr);
        TableExporter exporter;
        exporter.setSource(&source);
        QVERIFY(!exporter.exportTo(QUrl::fromLocalFile(_folder.filePath("nowhere/x.xlsx"))));
        // The message names the missing parent folder, not the file.
        QCOMPARE(exporter.errorText(), QString("the folder %1 does not exist.").arg(_folder.filePath("nowhere")));
        QCOMPARE(exporter.savedPath(), "");
        // A remote address fails with a fixed message.
        QVERIFY(!exporter.exportTo(QUrl("https://example.org/x.xlsx")));
        QCOMPARE(exporter.errorText(), "the workbook can only be saved to a file on this computer.");
        // A folder whose name ends in ".xlsx" is an existing target that is not a file.
        QVERIFY(QDir(_folder.path()).mkpath("folder.xlsx"));
        QVERIFY(!exporter.exportTo(QUrl::fromLocalFile(_folder.filePath("folder.xlsx"))));
        QVERIFY(exporter.errorText().endsWith("is a folder."));
    }
};

// QTEST_MAIN makes the application object and runs each private slot in turn; the .moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
