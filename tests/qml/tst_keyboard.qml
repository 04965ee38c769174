import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The reader's keys, through the singletons the views use.
Item {
    id: root
    width: 800
    height: 600

    KeyboardShortcuts {
        id: keys
        isDesktop: true
    }
    SATable {
        id: table
        y: 200
        width: root.width
        height: 380
    }

    TestCase {
        id: test
        name: "Keyboard"
        when: windowShown

        function initTestCase() {
            TestServer.useSite("graphsite");
            CurrentLocation.currentBook = "Graph";
            CurrentLocation.currentPart = "null";
            CurrentLocation.currentSection = "null";
            CurrentLocation.currentChapter = "1";
            ShlokaProvider.loadShlokas("Graph", "null", "null", "1");
            tryCompare(ShlokaProvider, "isLoading", false, 5000);
            compare(ShlokaProvider.shlokas.length, 3);
        }
        function openVerse(slokano) {
            CurrentLocation.currentSlokaNo = slokano;
            AnalysisProvider.loadAnalysis("Graph", "null", "null", "1", slokano);
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            verify(AnalysisProvider.hasAnalysis);
        }
        function init() { root.forceActiveFocus(); }

        function test_leftRightMoveBetweenWords() {
            openVerse("1");
            compare(GraphProvider.selectedWord, -1);
            keyClick(Qt.Key_Right);
            compare(GraphProvider.selectedWord, 0);
            keyClick(Qt.Key_Right);
            compare(GraphProvider.selectedWord, 1);
            keyClick(Qt.Key_Left);
            keyClick(Qt.Key_Left); // stays at the first word
            compare(GraphProvider.selectedWord, 0);
            GraphProvider.selectedWord = -1;
            keyClick(Qt.Key_Left); // from no selection: the last word
            compare(GraphProvider.selectedWord, GraphProvider.wordCount - 1);
        }

        function test_upDownOpenTheNeighbourVerses() {
            openVerse("1");
            keyClick(Qt.Key_Up); // the first verse has none before it
            compare(CurrentLocation.currentSlokaNo, "1");
            keyClick(Qt.Key_Down);
            compare(CurrentLocation.currentSlokaNo, "2");
            compare(UIStateProvider.selectedSlokaNo, "2");
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            compare(AnalysisProvider.analysis[0].slokano, "2");
            keyClick(Qt.Key_PageDown);
            compare(CurrentLocation.currentSlokaNo, "3");
            keyClick(Qt.Key_PageDown); // the last verse
            compare(CurrentLocation.currentSlokaNo, "3");
            keyClick(Qt.Key_PageUp);
            compare(CurrentLocation.currentSlokaNo, "2");
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
        }

        function test_ctrlDLooksUpTheSelectedWordAsStored() {
            openVerse("1");
            UIStateProvider.script = "iast";
            GraphProvider.selectedWord = 1;
            compare(keys.lookupWord(), "वनम्");
            const dialog = keys.openDictionary();
            verify(dialog);
            compare(dialog.word, "वनम्");
            dialog.destroyOnClose = false; // to see it closed
            dialog.close();
            tryCompare(dialog, "visible", false);
            dialog.destroy();
            UIStateProvider.script = "devanagari";
            keys.isDesktop = false; // the phone's viewer looks the word up
            compare(keys.lookupWord(), "वनम्");
            keys.isDesktop = true;
        }

        // Ctrl+S starts the table's save flow: the file name is proposed from the location. (The
        // dialog itself opens only in an application window: the workspace tests open it.)
        function test_ctrlSStartsSavingTheTable() {
            openVerse("1");
            tryVerify(() => table.source.wordCount > 0, 3000);
            table.saveDialog.selectedFile = "";
            keyClick(Qt.Key_S, Qt.ControlModifier);
            verify(String(table.saveDialog.selectedFile).endsWith(table.exporter.suggestedFileName),
                   String(table.saveDialog.selectedFile));
            table.saveDialog.close();
        }

        function test_altLeftGoesBackOnThePhoneOnly() {
            Router.go("/books");
            Router.push("/slokams");
            keys.pageDepth = 2;
            keyClick(Qt.Key_Left, Qt.AltModifier); // the desktop layout has no way back
            compare(Router.currentPath, "/slokams");
            keys.isDesktop = false;
            keyClick(Qt.Key_Left, Qt.AltModifier);
            compare(Router.currentPath, "/books");
            keys.isDesktop = true;
            keys.pageDepth = 1;
            Router.reset();
        }

        function test_ctrlPlusMinusZeroSetTheTextSize() {
            UIStateProvider.stepTextScale(0);
            compare(UIStateProvider.textScale, 1.0);
            keyClick(Qt.Key_Equal, Qt.ControlModifier);
            keyClick(Qt.Key_Plus, Qt.ControlModifier);
            fuzzyCompare(UIStateProvider.textScale, 1.2, 1e-9);
            keyClick(Qt.Key_Minus, Qt.ControlModifier);
            fuzzyCompare(UIStateProvider.textScale, 1.1, 1e-9);
            for (let i = 0; i < 10; ++i)
                keyClick(Qt.Key_Minus, Qt.ControlModifier);
            fuzzyCompare(UIStateProvider.textScale, 0.8, 1e-9); // the smallest
            keyClick(Qt.Key_0, Qt.ControlModifier);
            compare(UIStateProvider.textScale, 1.0);
        }

        function test_f1ShowsTheKeys() {
            compare(keys.help, null); // made when first asked for
            keyClick(Qt.Key_F1);
            tryVerify(() => keys.help !== null);
            const help = keys.help;
            compare(help.objectName, "keysHelp");
            tryCompare(help, "opened", true);
            keyClick(Qt.Key_Escape);
            tryCompare(help, "visible", false);
        }
    }
}
