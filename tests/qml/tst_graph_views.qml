import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The sentence graph beside the table and the word strip, through the singletons the reader uses:
// one selected word shared both ways, hovering, a verse without relations, a long verse, saving.
Item {
    id: root
    width: 900
    height: 720

    SATable {
        id: table
        width: root.width
        height: 340
    }
    GraphDisplayWidget {
        id: graph
        y: 360
        width: root.width
        height: 360
    }
    Component {
        id: viewerComponent
        WordAnalysisViewer {
            width: 400
            height: 340
        }
    }

    TestCase {
        id: test
        name: "GraphViews"
        when: windowShown

        function load(slokano) {
            AnalysisProvider.loadAnalysis("Graph", "null", "null", "1", slokano);
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            verify(AnalysisProvider.hasAnalysis);
            waitForRendering(graph);
        }
        function grid() { return findChild(table, "analysisGrid"); }
        function cellAt(row, column) {
            tryVerify(() => grid().itemAtCell(Qt.point(column, row)) !== null, 3000, "no cell " + row + "," + column);
            return grid().itemAtCell(Qt.point(column, row));
        }
        function markShown(column) {
            const cell = grid().itemAtCell(Qt.point(column, 0));
            return cell !== null && findChild(cell, "selectedWordMark").visible;
        }
        function clickWord(word) {
            const centre = graph.wordCenter(word);
            mouseClick(graph, centre.x, centre.y);
        }

        function initTestCase() {
            TestServer.useSite("graphsite");
        }

        function test_1_nodeAndColumnSelectEachOther() {
            load("1");
            compare(graph.hasGraph, true);
            compare(findChild(graph, "noRelations").visible, false);
            compare(GraphProvider.selectedWord, -1);
            // The verse fits: the graph stands centred, unscrolled.
            verify(graph.view.originX > 0);
            compare(graph.flickable.contentWidth, graph.flickable.width);

            // Clicking a word in the graph selects its column in the table ("वनम्", list position 1).
            clickWord(1);
            compare(GraphProvider.selectedWord, 1);
            tryVerify(() => markShown(2));
            verify(!markShown(1));
            compare(findChild(cellAt(0, 2), "selectedWordMark").visible, true);

            // Clicking a cell of another column selects that word in the graph.
            mouseClick(cellAt(3, 4));
            compare(GraphProvider.selectedWord, 3);
            tryVerify(() => markShown(4) && !markShown(2));

            // A click beside the words leaves the selection alone.
            mouseClick(graph, 4, graph.height - 4);
            compare(GraphProvider.selectedWord, 3);
        }

        function test_2_hoverShowsAnalysisInContextAndMeaning() {
            const tip = findChild(graph, "graphTip");
            const centre = graph.wordCenter(0);
            mouseMove(graph, centre.x, centre.y);
            compare(graph.view.hoveredWord, 0);
            tryCompare(tip, "visible", true, 2000);
            compare(tip.text, "रामः{पुं}{1;एक}\nmeaning of रामः");
            // A marked word also says what is wrong with it; its text stays plain.
            const marked = graph.wordCenter(4);
            mouseMove(graph, marked.x, marked.y);
            tryCompare(tip, "text", "<b>x</b>{पुं}{1;एक}\nmeaning of <b>x</b>\nThis word's relation could not be read.",
                       2000);
            compare(tip.contentItem.textFormat, Text.PlainText);
            mouseMove(graph, 4, graph.height - 4);
            tryCompare(tip, "visible", false, 2000);
            compare(graph.view.hoveredWord, -1);
        }

        function test_3_verseWithoutRelations() {
            load("2");
            compare(GraphProvider.selectedWord, -1); // a new verse clears the selection
            compare(graph.hasGraph, false);
            compare(findChild(graph, "noRelations").visible, true);
            compare(findChild(graph, "noRelations").text, "No relations to draw for this verse");
            compare(graph.view.visible, false);
            compare(findChild(graph, "saveGraphButton").visible, false);
        }

        function test_4_longVerseScrollsToTheSelectedWord() {
            load("3");
            const flick = graph.flickable;
            verify(flick.contentWidth > flick.width * 3);
            compare(flick.contentX, 0);
            compare(graph.view.originX, 0);
            // Choosing the last word in the table scrolls the graph to it.
            GraphProvider.selectedWord = 59;
            tryVerify(() => flick.contentX > 0);
            compare(graph.view.originX, -flick.contentX);
            const centre = graph.wordCenter(59);
            verify(centre.x > 0 && centre.x < graph.width, "last word shown at " + centre.x);
            // ... and the table scrolls to its column.
            tryVerify(() => grid().contentX > 0);
            verify(grid().itemAtCell(Qt.point(60, 0)) !== null);
            // Clicking the word beside it in the graph selects that one.
            clickWord(58);
            compare(GraphProvider.selectedWord, 58);
        }

        function test_5_stripAndGraphSelectEachOther() {
            load("1");
            const viewer = createTemporaryObject(viewerComponent, root);
            verify(viewer !== null);
            // A new viewer shows the first word, and the graph selects it too.
            tryCompare(GraphProvider, "selectedWord", 0);
            compare(viewer.selectedWordIndex, 0);
            clickWord(2);
            compare(viewer.selectedWordIndex, 2);
            waitForRendering(viewer);
            const chips = [];
            const strip = findChild(viewer, "wordStrip");
            for (let i = 0; i < strip.contentItem.children.length; ++i) {
                const chip = findChild(strip.contentItem.children[i], "wordChip");
                if (chip)
                    chips.push(chip);
            }
            chips.sort((a, b) => a.parent.index - b.parent.index); // delegates are not kept in list order
            compare(chips.length, 5);
            compare(chips.map(c => c.wordText).join(), "रामः,वनम्,सीतया,गच्छति,<b>x</b>");
            tryVerify(() => chips.filter(c => c.outlined).map(c => c.wordText).join() === "सीतया");
            mouseClick(chips[3]);
            compare(GraphProvider.selectedWord, 3);
        }

        // The words' fills follow the colour strength, and a selected word's border is drawn
        // again at once (the lines, labels and borders are kept between strength steps).
        function test_5a_paintedFillsAndBordersFollowChanges() {
            load("1");
            GraphProvider.selectedWord = -1;
            const box = GraphProvider.wordRect(0);
            const centre = graph.wordCenter(0);
            const fillX = centre.x - box.width / 2 + 5;
            const borderX = centre.x - box.width / 2;
            const pixelAt = x => grabImage(graph).pixel(Math.round(x), Math.round(centre.y));
            UIStateProvider.tableColorOpacity = 0;
            const white = pixelAt(fillX);
            compare([white.r, white.g, white.b], [1, 1, 1]);
            UIStateProvider.tableColorOpacity = 1;
            tryVerify(() => { const p = pixelAt(fillX); return p.r < 0.99 || p.g < 0.99 || p.b < 0.99; }, 2000,
                      "the fill at full strength");
            const unselected = pixelAt(borderX);
            GraphProvider.selectedWord = 0;
            tryVerify(() => { const p = pixelAt(borderX); return p.b > p.r + 0.3 && !Qt.colorEqual(p, unselected); },
                      2000, "the selected word's border");
            UIStateProvider.tableColorOpacity = 0.5;
            GraphProvider.selectedWord = -1;
        }

        function test_6_saveAsSvgAsksBeforeReplacing() {
            const folder = TestServer.scratchFolder();
            verify(graph.saveChosen("verse graph", folder));
            compare(graph.exportMessage.indexOf("Saved to "), 0);
            verify(graph.exportMessage.endsWith("verse graph.svg"));
            verify(TestServer.scratchFileSize("verse graph.svg") > 500);
            // The same name again: nothing is written until the user agrees.
            verify(!graph.saveChosen("verse graph", folder));
            const dialog = graph.replaceDialog;
            tryCompare(dialog, "opened", true);
            verify(findChild(dialog.contentItem, "graphReplaceText").text.endsWith("verse graph.svg already exists. Replace it?"));
            dialog.accept();
            tryCompare(dialog, "visible", false);
            compare(graph.exportMessage.indexOf("Saved to "), 0);
            // The proposed name follows the location, as the workbook's does.
            graph.openSaveDialog();
            verify(String(graph.saveDialog.selectedFile).endsWith("_graph.svg"));
            graph.saveDialog.close();
        }
    }
}
