import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

// The analysis table above the graph area, in a vertical split. Made by the analysis display ahead
// of the first analysis, in pieces between frames once the window has drawn its first frame, then
// kept and refilled for every new verse.
SplitView {
    id: split
    orientation: Qt.Vertical

    // Two equal halves, whatever the window does, until the user drags the divider.
    property bool _userPlaced: false
    function _halve() {
        if (_userPlaced || height <= 0)
            return;
        tableArea.SplitView.preferredHeight = height / 2;
    }
    onHeightChanged: _halve()
    onResizingChanged: if (resizing) _userPlaced = true
    Component.onCompleted: _halve()
    Connections {
        target: AnalysisProvider
        function onAnalysisChanged() {
            split._userPlaced = false;
            split._halve();
        }
    }

    Item {
        id: tableArea
        clip: true
        SATable {
            id: table
            objectName: "saTable"
            anchors.fill: parent
            clip: true
        }
        // A verse without an analysis: its lines and words, each word opening the dictionary.
        VerseWords {
            anchors.fill: parent
            visible: AnalysisProvider.hasAnalysis && AnalysisProvider.analysis.length === 0
            showLines: true
            Rectangle {
                anchors.fill: parent
                z: -1
                color: Theme.surface
            }
            onWordChosen: word => table.openDictionary(word)
        }
    }
    GraphDisplayWidget {
        objectName: "graphDisplay"
        SplitView.fillHeight: true
        clip: true
    }
}
