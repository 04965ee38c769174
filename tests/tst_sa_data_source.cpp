/*
 * Checks the table model that lays a verse's analysed words out as columns and their visible
 * attributes as rows. Column 0 holds the attribute keys as row labels, each further column is one
 * word, and the headings are the word texts. The model follows two holders: the UI state holder
 * (visible rows, colour opacity, theme) and the analysis holder. The tests check which changes
 * refill the table and which only repaint backgrounds, how a refill reuses columns without a
 * reset, how widths are measured and capped, which cells are links, and how bgcolor text becomes a
 * background in the light and dark themes. QAbstractItemModelTester watches each model for
 * breaches of the model rules.
 */
#include "content/json_value.h"
#include "state/analysis_provider.h"
#include "state/cookie_store.h"
#include "state/ui_state_provider.h"
#include "table/column_sizer.h"
#include "table/sa_data_source.h"
#include "colour/word_shade.h"
#include "graph/graph_palette.h"
#include <QDirIterator>
#include <QRegularExpression>
#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Fixtures are written with ' for " to keep them readable.
AnalysisList analysisOf(const char* json) { return JsonValue::parse(QByteArray(json).replace('\'', '"')).elements(); }

// Three words: the first two share their colour; the third lacks several attributes.
const char* threeWords = "["
                         "  {'word': 'rAmaH', 'bgcolor': '#FFE0B2', 'anvaya_no': '1.1', 'poem': 'रामः',"
                         "   'morph_in_context': 'rAma{pum}{1;eka}', 'samAsa': '-', 'english_meaning': 'Rama'},"
                         "  {'word': 'vanam', 'bgcolor': '#FFE0B2', 'anvaya_no': 2, 'poem': null,"
                         "   'morph_in_context': '-', 'samAsa': ['a', 'b'], 'prayoga': true},"
                         "  {'bgcolor': '#C8E6C9', 'poem': 'गच्छति', 'morph_in_context': 'gam'}"
                         "]";

// Measures with the application font at 14 pixels. The expected widths below are compared for
// equality with the model's, so both must measure the same way.
double measured(const QString& text)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    return QFontMetricsF(font).horizontalAdvance(text);
}
} // namespace

class TestSADataSource : public QObject {
    Q_OBJECT

private slots:
    // Test mode keeps standard paths away from the user's real locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Every holder starts from no stored preference (they are kept in memory only).
    void init() { CookieStore::instance().useStorageForTests(QString()); }

    // With every attribute visible there are 13 rows, one per attribute key, and one column per
    // word plus the label column. A column key joins the word's bgcolor to its zero-based word
    // position after '#'. So two words sharing a colour still get distinct keys, "#FFE0B2#0" and
    // "#FFE0B2#1".
    void rowsColumnsAndCells()
    {
        UIStateProvider state;
        SADataSource source(analysisOf(threeWords), UIStateProvider::attributeKeys(), &state);
        QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(source.rowCount(), 13);
        QCOMPARE(source.columnCount(), 4);
        QCOMPARE(source.columnKeys(), QStringList({ "rowLabel", "#FFE0B2#0", "#FFE0B2#1", "#C8E6C9#2" }));
        for (int row = 0; row < 13; ++row) {
            QCOMPARE(source.cellValue(row, 0), UIStateProvider::attributeKeys()[row]);
            QCOMPARE(source.data(source.index(row, 0), SADataSource::IsRowLabelRole).toBool(), true);
            QCOMPARE(source.data(source.index(row, 2), SADataSource::ColumnKeyRole).toString(), "#FFE0B2#1");
        }
        // Finds a row by attribute name. This holds only while every key is visible, because only
        // then does the row number equal the key's position in attributeKeys.
        const auto cell = [&](const char* key, int column) {
            return source.data(source.index(int(UIStateProvider::attributeKeys().indexOf(key)), column)).toString();
        };
        QCOMPARE(cell("poem", 1), "रामः");
        QCOMPARE(cell("poem", 2), ""); // null
        QCOMPARE(cell("anvaya_no", 3), ""); // absent
        QCOMPARE(cell("anvaya_no", 2), "2"); // non-string values show their JSON text
        QCOMPARE(cell("samAsa", 2), "[\"a\",\"b\"]");
        QCOMPARE(cell("prayoga", 2), "true");
        // Heading 0 is "Word", and a word with no "word" key is headed "(no word)" through both
        // headingText and headerData.
        QCOMPARE(source.headingText(0), "Word");
        QCOMPARE(source.headingText(1), "rAmaH");
        QCOMPARE(source.headingText(3), "(no word)");
        QCOMPARE(source.headerData(3, Qt::Horizontal).toString(), "(no word)");
    }

    void emptyListAndNoVisibleAttribute()
    {
        // With no words there is still the label column. With no visible attribute there are no
        // rows, but the word columns remain. Each word column then takes the least width, 110: the
        // floor of 50 plus 60 of padding.
        SADataSource empty(AnalysisList(), UIStateProvider::attributeKeys(), nullptr);
        QAbstractItemModelTester tester(&empty, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(empty.rowCount(), 13);
        QCOMPARE(empty.columnCount(), 1);
        QCOMPARE(empty.cellValue(12, 0), "english_meaning");

        SADataSource none(analysisOf(threeWords), QStringList(), nullptr);
        QAbstractItemModelTester tester2(&none, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(none.rowCount(), 0);
        QCOMPARE(none.columnCount(), 4); // the heading row still has its columns
        QCOMPARE(none.columnWidth(1), 110.0);
    }

    // follow connects the model to both holders. Hiding "poem" removes exactly one row through
    // rowsRemoved, so sandhied_word moves up to row 1. Showing it again puts poem back at row 1.
    void followsTheHolders()
    {
        UIStateProvider state;
        AnalysisProvider analysis(nullptr);
        SADataSource source;
        QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
        source.follow(&analysis, &state);
        QCOMPARE(source.rowCount(), 13);
        QSignalSpy removed(&source, &QAbstractItemModel::rowsRemoved);
        state.setColumnVisibility("poem", false);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(source.rowCount(), 12);
        QCOMPARE(source.cellValue(1, 0), "sandhied_word");
        state.setColumnVisibility("poem", true);
        QCOMPARE(source.cellValue(1, 0), "poem");
    }

    // Only a change of the visible rows or of the analysis list refills the table; the opacity is
    // a background-only update of the word cells; everything else leaves the table alone.
    void updatesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("refills");
        QTest::addColumn<bool>("backgrounds");
        // Opacity and theme give one dataChanged for backgrounds only. Hiding a row refills once,
        // and that refill emits one dataChanged. Collapsing a panel, the address banner, choosing
        // a verse, and the analysis holder announcing with its list kept touch nothing.
        QTest::newRow("opacity") << "opacity" << 0 << true;
        QTest::newRow("theme") << "theme" << 0 << true;
        QTest::newRow("hide a row") << "hide" << 1 << false;
        QTest::newRow("collapse a panel") << "collapse" << 0 << false;
        QTest::newRow("address banner") << "banner" << 0 << false;
        QTest::newRow("choose a verse") << "verse" << 0 << false;
        QTest::newRow("analysis holder announces, list kept") << "holder" << 0 << false;
    }
    void updatesOnlyWhatChanged()
    {
        QFETCH(QString, operation);
        QFETCH(int, refills);
        QFETCH(bool, backgrounds);
        UIStateProvider state;
        AnalysisProvider analysis(nullptr);
        SADataSource source;
        source.follow(&analysis, &state);
        // Fills the table directly so that there are word columns to repaint before the spies
        // start.
        source.rebuild(analysisOf(threeWords), state.visibleColumns());
        QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resetSpy(&source, &QAbstractItemModel::modelReset);
        QSignalSpy refillSpy(&source, &SADataSource::rebuilt);
        QSignalSpy changedSpy(&source, &QAbstractItemModel::dataChanged);

        if (operation == "opacity")
            state.setTableColorOpacity(1.0);
        else if (operation == "theme")
            state.setTheme("dark");
        else if (operation == "hide")
            state.setColumnVisibility("samAsa", false);
        else if (operation == "collapse")
            state.setIsRightCollapsed(true);
        else if (operation == "banner")
            state.showApiUrl("http://127.0.0.1/x");
        else if (operation == "verse")
            state.selectSloka("2");
        else
            emit analysis.changed();

        // No operation resets the model.
        QCOMPARE(int(resetSpy.size()), 0);
        QCOMPARE(int(refillSpy.size()), refills);
        QCOMPARE(changedSpy.size(), backgrounds || refills ? 1 : 0);
        if (backgrounds) {
            // Every word cell, the background role only; the label cells too for a theme change.
            QCOMPARE(changedSpy[0][0].toModelIndex(), source.index(0, operation == "theme" ? 0 : 1));
            QCOMPARE(changedSpy[0][1].toModelIndex(), source.index(12, 3));
            QCOMPARE(changedSpy[0][2].value<QList<int>>(), QList<int> { Qt::BackgroundRole });
            // Either way the first word cell ends opaque: opacity 1 gives alpha 255, and the dark
            // fill is opaque.
            QCOMPARE(source.data(source.index(0, 1), Qt::BackgroundRole).value<QColor>().alpha(), 255);
        }
    }

    // A table shown before is refilled for another verse without a reset (views keep their cells):
    // columns or rows are added or removed at the end, then every cell and heading changes. A
    // table with nothing shown is reset. The model tester checks each step.
    void refillsWithoutReset_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        const QString one = "[{'word': 'ekam', 'bgcolor': '#BBDEFB', 'poem': 'एकम्'}]";
        const QString two = "[{'word': 'dve', 'poem': 'द्वे'}, {'word': 'api', 'bgcolor': '#C8E6C9', 'poem': 'अपि'}]";
        // Three words to one removes the surplus columns in a single columnsRemoved signal. One to
        // three adds them in a single insertion. Equal counts change only contents and headings. A
        // model built with no words and no rows is reset. Going to an empty list removes both word
        // columns in one removal.
        QTest::newRow("fewer words") << QString(threeWords) << one << 0 << 0 << 1;
        QTest::newRow("more words") << one << QString(threeWords) << 0 << 1 << 0;
        const QString otherTwo = "[{'word': 'iti', 'poem': 'इति'}, {'word': 'uvAca', 'bgcolor': '#FFE0B2', 'poem': 'उवाच'}]";
        QTest::newRow("as many words") << two << otherTwo << 0 << 0 << 0;
        QTest::newRow("from nothing") << QString() << two << 1 << 0 << 0;
        QTest::newRow("to no word") << two << "[]" << 0 << 0 << 1;
    }
    void refillsWithoutReset()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, resets);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        UIStateProvider state;
        // A null "before" builds the model with no words and no visible rows: the "nothing shown"
        // case that must reset.
        SADataSource source(before.isNull() ? AnalysisList() : analysisOf(before.toUtf8()),
            before.isNull() ? QStringList() : state.visibleColumns(), &state);
        QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resetSpy(&source, &QAbstractItemModel::modelReset);
        QSignalSpy insertedSpy(&source, &QAbstractItemModel::columnsInserted);
        QSignalSpy removedSpy(&source, &QAbstractItemModel::columnsRemoved);
        QSignalSpy headingsSpy(&source, &QAbstractItemModel::headerDataChanged);

        const AnalysisList words = analysisOf(after.toUtf8());
        source.rebuild(words, state.visibleColumns());
        QCOMPARE(int(resetSpy.size()), resets);
        QCOMPARE(int(insertedSpy.size()), inserted);
        QCOMPARE(int(removedSpy.size()), removed);
        // Without a reset, views learn of the new words only through headerDataChanged, so it must
        // fire.
        if (resets == 0)
            QVERIFY(!headingsSpy.isEmpty());
        QCOMPARE(source.columnCount(), int(words.size()) + 1);
        QCOMPARE(source.rowCount(), 13);
        const int poem = int(UIStateProvider::attributeKeys().indexOf("poem"));
        for (int column = 1; column < source.columnCount(); ++column) {
            const JsonValue& word = words[column - 1];
            QCOMPARE(source.headerData(column, Qt::Horizontal).toString(), SADataSource::headingOf(word));
            QCOMPARE(source.data(source.index(poem, column)).toString(), SADataSource::valueText(word.value("poem")));
            // Expected width: start from the larger of startWidth and the heading's width, widen
            // to each visible value, then add padding and clamp between minWordWidth and maxWidth.
            double widest = std::max(ColumnSizer::startWidth, measured(SADataSource::headingOf(word)));
            for (const QString& key : state.visibleColumns())
                widest = std::max(widest, measured(SADataSource::valueText(word.value(key))));
            QCOMPARE(source.columnWidth(column),
                std::clamp(widest + ColumnSizer::padding, ColumnSizer::minWordWidth, ColumnSizer::maxWidth));
        }
        // The label cells still follow the visible keys, starting with anvaya_no at row 0.
        QCOMPARE(source.data(source.index(0, 0)), QVariant("anvaya_no"));
    }

    // Measuring stops once a text is known to reach the cap; every width below it stays exact.
    void measuringStopsAtTheCap_data()
    {
        // Texts under the cap must come out exact. Zero-width characters make a long line narrow,
        // and many short lines are measured one by one, so length alone never caps. Texts over the
        // cap end at maxWidth, including a wide line after 20000 short ones and a
        // million-character text whose first line is already wide.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("capped");
        const QString zeroWidth(2000, QChar(0x200B));
        QTest::newRow("short") << "gacCati" << false;
        QTest::newRow("Devanagari below the cap") << QString(20, u'म') << false;
        QTest::newRow("long line of mostly zero-width characters") << zeroWidth + "abc" << false;
        QTest::newRow("many lines, none wide") << QString("abc\n").repeated(3000) + "abcdef" << false;
        QTest::newRow("above the cap") << QString(5000, u'म') << true;
        QTest::newRow("a million characters on one line") << QString(1000000, u'x') << true;
        QTest::newRow("a wide line after many short ones") << QString("ab\n").repeated(20000) + QString(300, u'W')
                                                           << true;
        QTest::newRow("a million characters, wide first line") << QString(1000, u'W') + "\n" + QString(999000, u'y')
                                                               << true;
    }
    void measuringStopsAtTheCap()
    {
        QFETCH(QString, text);
        QFETCH(bool, capped);
        // The shared sizer is the one the model uses.
        ColumnSizer& sizer = ColumnSizer::shared();
        const double width = sizer._calculateMaxTextWidth({ text }, QString());
        if (capped) {
            QCOMPARE(width, ColumnSizer::maxWidth);
            return;
        }
        double widest = 0;
        for (const QString& line : text.split(u'\n'))
            widest = std::max(widest, measured(line));
        // Guards the row itself: uncapped text must truly measure below capWidth.
        QVERIFY(widest < ColumnSizer::capWidth());
        // Floor 50 plus padding 60, so a 30-pixel text gives 110.
        QCOMPARE(width, std::max(50.0, widest) + 60);
    }

    void links_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("rest");
        // A link splits at the first '{': the head is everything before it, and the rest runs from
        // it on. With no brace the whole value is the head. Only "-" is not a link; an empty value
        // still is.
        QTest::newRow("two brace groups") << "rAmaH{pum}{1;eka}" << true << "rAmaH"
                                          << "{pum}{1;eka}";
        QTest::newRow("no brace") << "gacCati" << true << "gacCati"
                                  << "";
        QTest::newRow("empty value") << "" << true << ""
                                     << "";
        QTest::newRow("dash") << "-" << false << ""
                              << "";
        QTest::newRow("brace first") << "{x}y" << true << ""
                                     << "{x}y";
        QTest::newRow("head repeated later") << "a{a}a" << true << "a"
                                             << "{a}a";
    }
    void links()
    {
        QFETCH(QString, value);
        QFETCH(bool, isLink);
        QFETCH(QString, head);
        QFETCH(QString, rest);
        const JsonValue word = JsonValue::fromObject(
            { { "morph_in_context", JsonValue::fromString(value) }, { "samAsa", JsonValue::fromString(value) } });
        // Rows follow the order of the given keys, not attributeKeys, so samAsa is row 0 and
        // morph_in_context is row 1. Index (1,1) is therefore the word's morph_in_context cell.
        SADataSource source({ word }, { "samAsa", "morph_in_context" }, nullptr);
        const QModelIndex cell = source.index(1, 1);
        QCOMPARE(source.data(cell).toString(), value);
        QCOMPARE(source.data(cell, SADataSource::IsLinkRole).toBool(), isLink);
        QCOMPARE(source.data(cell, SADataSource::LinkHeadRole).toString(), head);
        QCOMPARE(source.data(cell, SADataSource::LinkRestRole).toString(), rest);
        // The same value in another row, and the label of the link row, are never links.
        QCOMPARE(source.data(source.index(0, 1), SADataSource::IsLinkRole).toBool(), false);
        QCOMPARE(source.data(source.index(1, 0), SADataSource::IsLinkRole).toBool(), false);
    }

    void hexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QRgb>("argb");
        // The alpha is opacity times 255, rounded half up, and an opacity above 1 is held at 255.
        QTest::newRow("half") << "#FFE0B2" << 0.5 << QRgb(0x80FFE0B2); // 127.5 rounds up to 128
        QTest::newRow("opaque") << "#ffe0b2" << 1.0 << QRgb(0xFFFFE0B2);
        QTest::newRow("clear") << "#FFE0B2" << 0.0 << QRgb(0x00FFE0B2);
        QTest::newRow("an eighth") << "#123456" << 0.125 << QRgb(0x20123456); // 31.875 -> 32
        QTest::newRow("no hash") << "FFE0B2" << 1.0 << QRgb(0xFFFFE0B2);
        // The last six hex digits give the colour, so longer text drops its leading digits.
        QTest::newRow("eight digits keep the last six") << "#80FFE0B2" << 1.0 << QRgb(0xFFFFE0B2);
        QTest::newRow("long hex") << "#0123456789ABCDEF" << 1.0 << QRgb(0xFFABCDEF);
        // Fewer than six digits are read as a number padded with zeros on the left, so "#FFF"
        // becomes 000FFF, not FFFFFF.
        QTest::newRow("short hex") << "#FFF" << 1.0 << QRgb(0xFF000FFF);
        QTest::newRow("empty") << "" << 1.0 << QRgb(0);
        QTest::newRow("only hashes") << "##" << 1.0 << QRgb(0);
        QTest::newRow("not hex") << "#GGHHII" << 1.0 << QRgb(0);
        QTest::newRow("colour name") << "red" << 1.0 << QRgb(0);
        QTest::newRow("opacity above 1") << "#010203" << 2.0 << QRgb(0xFF010203);
    }
    void hexToColor()
    {
        QFETCH(QString, text);
        QFETCH(double, opacity);
        QFETCH(QRgb, argb);
        const QColor color = SADataSource::_hexToColor(text, opacity);
        // A zero expectation means only that the result is fully transparent; the colour channels
        // of unreadable text are not compared.
        if (qAlpha(argb) == 0 && qRed(argb) == 0 && qGreen(argb) == 0 && qBlue(argb) == 0)
            QCOMPARE(color.alpha(), 0);
        else
            QCOMPARE(color.rgba(), argb);
    }

    // A bgcolor without '#' still names its column key as given, "FFE0B2#1". The label column
    // keeps a fixed opaque grey at every opacity. The eight-digit "#80C8E6C9" in column 5 keeps
    // its last six digits, and its own alpha digits are replaced by the opacity.
    void backgroundsFollowOpacityAtEveryDrawing()
    {
        UIStateProvider state;
        const AnalysisList words = analysisOf("["
                                              "            {'bgcolor': '#FFE0B2'}, {'bgcolor': 'FFE0B2'}, {'bgcolor': "
                                              "'#XYZ'}, {}, {'bgcolor': '#80C8E6C9'}]");
        SADataSource source(words, { "poem" }, &state);
        QCOMPARE(source.columnKey(2), "FFE0B2#1");
        const auto background = [&](int column) {
            return source.data(source.index(0, column), Qt::BackgroundRole).value<QColor>().rgba();
        };
        for (const double opacity : { 0.0, 0.5, 1.0 }) {
            state.setTableColorOpacity(opacity); // no rebuild: the colour is read at drawing time
            // lround takes 0.5 × 255 = 127.5 up to 128, matching the model's rounding.
            const int alpha = int(std::lround(opacity * 255));
            QCOMPARE(background(0), 0xFFEEEEEE);
            QCOMPARE(background(1), qRgba(0xFF, 0xE0, 0xB2, alpha));
            QCOMPARE(background(5), qRgba(0xC8, 0xE6, 0xC9, alpha));
            // Without "#", unreadable, or absent: no background (never the position digits).
            QCOMPARE(qAlpha(background(2)), 0);
            QCOMPARE(qAlpha(background(3)), 0);
            QCOMPARE(qAlpha(background(4)), 0);
        }
    }

    // In the dark theme a word cell is its colour mixed into the dark surface, opaque, and the
    // light text stays readable on it at every strength, for every colour of the bundled library.
    void darkBackgroundsKeepTheTextReadable()
    {
        // Collects every six-digit bgcolor from the sample analysis files, upper-cased so that
        // case variants count once, and adds white and pure yellow as the lightest cases. For each
        // colour, and at every alpha from 0 to 255, the dark fill must be opaque and reach
        // minContrast against the dark text. The link colour must get at least as much contrast as
        // the text.
        QSet<QString> colors;
        static const QRegularExpression bgcolor(QStringLiteral("\"bgcolor\"\\s*:\\s*\"(#[0-9A-Fa-f]{6})\""));
        QDirIterator files(QStringLiteral(QUILLORAS_SOURCE_DIR "/samples/site"), { "analysis.json" }, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& match : bgcolor.globalMatch(text))
                colors.insert(match.captured(1).toUpper());
        }
        // Requiring at least five colours keeps the check from passing on an empty sample set.
        QVERIFY2(colors.size() >= 5, "the bundled library's word colours");
        colors.insert("#FFFFFF"); // the lightest colour there can be
        colors.insert("#FFFF00");

        const QColor text = QColor::fromRgba(WordShade::darkText);
        const QColor surface = QColor::fromRgba(WordShade::darkSurface);
        for (const QString& colorText : std::as_const(colors)) {
            const QRgb rgb = QColor(colorText).rgb();
            for (int alpha = 0; alpha <= 255; ++alpha) {
                const QColor fill = WordShade::darkFill(rgb, alpha / 255.0);
                QCOMPARE(fill.alpha(), 255);
                const double ratio = WordShade::contrast(fill, text);
                QVERIFY2(ratio >= WordShade::minContrast,
                    qPrintable(QString("%1 at %2: %3").arg(colorText).arg(alpha).arg(ratio)));
                QVERIFY(WordShade::contrast(fill, QColor::fromRgba(WordShade::darkLink)) >= ratio);
            }
            // Zero strength gives exactly the dark surface.
            QCOMPARE(WordShade::darkFill(rgb, 0.0).rgb(), surface.rgb());
            // At full strength the word's colour shows: clearly away from the plain surface.
            QVERIFY2(WordShade::contrast(WordShade::darkFill(rgb, 1.0), surface) > 1.6, qPrintable(colorText));
        }

        // The table draws that colour in the dark theme, and the light one again after.
        UIStateProvider state;
        state.setTableColorOpacity(0.5);
        SADataSource source(analysisOf("[{'bgcolor': '#FFE0B2'}, {'bgcolor': '#XYZ'}]"), { "poem" }, &state);
        const auto background = [&](int column) {
            return source.data(source.index(0, column), Qt::BackgroundRole).value<QColor>();
        };
        state.setTheme("dark");
        // Opacity 0.5 becomes strength 128/255 in the dark theme, the same rounding as the light
        // alpha.
        QCOMPARE(background(1), WordShade::darkFill(0xFFE0B2, 128 / 255.0));
        // The label column uses darkRowLabel in the dark theme and rowLabelBackground in the light
        // one.
        QCOMPARE(background(0).rgba(), WordShade::darkRowLabel);
        QCOMPARE(background(2).alpha(), 0); // unreadable: the surface shows through
        state.setTheme("light");
        QCOMPARE(background(1).rgba(), qRgba(0xFF, 0xE0, 0xB2, 128));
        QCOMPARE(background(0).rgba(), SADataSource::rowLabelBackground);

        // The chips and the graph agree with the table.
        const WordShade shade;
        // The chips and the graph palette must give the same fills as the table. An unreadable
        // colour in the dark theme gives the plain surface.
        QCOMPARE(shade.fill("#FFE0B2", 0.5, true), WordShade::darkFill(0xFFE0B2, 128 / 255.0));
        QCOMPARE(shade.fill("#FFE0B2", 0.5, false).rgba(), qRgba(0xFF, 0xE0, 0xB2, 128));
        QCOMPARE(shade.fill("#XYZ", 0.5, true), shade.surface());
        QCOMPARE(shade.shade(QColor(0xFF, 0xE0, 0xB2), 1.0), WordShade::darkFill(0xFFE0B2, 1.0));
        QCOMPARE(GraphPalette::scheme(true).fillOf("#FFE0B2", 0.5), WordShade::darkFill(0xFFE0B2, 128 / 255.0));
        QCOMPARE(GraphPalette::scheme(false).fillOf("#FFE0B2", 0.5), GraphPalette::fillOf("#FFE0B2", 0.5));
    }

    // Column 1 has only short texts, so it gets 110. Column 2's meaning is wider than 640, so it
    // gets 700, the cap with padding included. Column 3 is sized by its widest line, not by the
    // whole two-line text. Column 0 fits the widest attribute key or "Word".
    void columnWidths()
    {
        UIStateProvider state;
        const QString wide(200, u'म');
        QVERIFY(measured(wide) > 640);
        const QString twoLines = QStringLiteral("short\n") + QString(30, u'x');
        const AnalysisList words = analysisOf("[{'word': 'a', 'poem': 'b'}, {'word': 'c'}, {'word': 'd'}]");
        AnalysisList withValues = words;
        withValues[1] = JsonValue::fromObject(
            { { "word", JsonValue::fromString("c") }, { "english_meaning", JsonValue::fromString(wide) } });
        withValues[2] = JsonValue::fromObject(
            { { "word", JsonValue::fromString("d") }, { "poem", JsonValue::fromString(twoLines) } });
        SADataSource source(withValues, state.visibleColumns(), &state);

        QCOMPARE(source.columnWidth(1), 110.0); // short texts: the floor of 50 + 60
        QCOMPARE(source.columnWidth(2), 700.0); // wider than 640: capped
        QCOMPARE(source.columnWidth(3), std::max(50.0, measured(QString(30, u'x'))) + 60); // widest line
        double widestKey = measured("Word");
        for (const QString& key : UIStateProvider::attributeKeys())
            widestKey = std::max(widestKey, measured(key));
        QCOMPARE(source.columnWidth(0), std::max(50.0, widestKey) + 60);

        // Hiding the wide attribute re-measures without it.
        state.setColumnVisibility("english_meaning", false);
        QSignalSpy rebuilt(&source, &SADataSource::rebuilt);
        // The explicit rebuild is counted once and re-measures column 2 without the hidden
        // meaning, back to 110.
        source.rebuild(withValues, state.visibleColumns());
        QCOMPARE(rebuilt.size(), 1);
        QCOMPARE(source.columnWidth(2), 110.0);
        QCOMPARE(source.columnWidthList().size(), 4);
        // The same width is also exposed through ColumnWidthRole on the horizontal header.
        QCOMPARE(source.headerData(2, Qt::Horizontal, SADataSource::ColumnWidthRole).toDouble(), 110.0);

        // A long heading is measured too.
        SADataSource headed({ JsonValue::fromObject({ { "word", JsonValue::fromString(wide) } }) }, { "poem" }, &state);
        // A heading wider than the cap also gives the capped 700.
        QCOMPARE(headed.columnWidth(1), 700.0);
    }
};

// Uses the full application form, not the GUI-less one, because font metrics need a GUI
// application.
QTEST_MAIN(TestSADataSource)
#include "tst_sa_data_source.moc"
