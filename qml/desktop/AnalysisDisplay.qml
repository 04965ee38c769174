import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

// The analysis of the chosen verse: a spinner while it loads, "No analysis found" before any,
// else the table above the graph area in a vertical split that starts at two equal halves.
Item {
    id: display

    readonly property bool _loading: AnalysisProvider.isLoading
    readonly property bool _hasAnalysis: AnalysisProvider.hasAnalysis

    BusyIndicator {
        objectName: "analysisSpinner"
        anchors.centerIn: parent
        visible: display._loading
        running: visible
    }

    Label {
        objectName: "noAnalysis"
        anchors.centerIn: parent
        visible: !display._loading && !display._hasAnalysis
        text: "No analysis found"
    }

    // Made anew at the end of every load, so the divider starts again at the middle.
    Loader {
        id: splitLoader
        objectName: "analysisSplit"
        anchors.fill: parent
        active: !display._loading && display._hasAnalysis
        sourceComponent: SplitView {
            id: split
            orientation: Qt.Vertical

            SATable {
                objectName: "saTable"
                SplitView.preferredHeight: split.height / 2
                clip: true
            }
            GraphDisplayWidget {
                objectName: "graphDisplay"
                SplitView.fillHeight: true
                clip: true
            }
        }
    }
}
