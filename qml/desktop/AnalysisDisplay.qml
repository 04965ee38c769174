import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

// The analysis of the chosen verse: a spinner while it loads, the table above the graph area in
// a vertical split that starts at two equal halves, or a sentence: "No analysis found" when no
// verse is chosen or none is held, and a notice when the chosen verse's analysis failed to load
// (the holder then still holds another verse's analysis, which is never shown as this one's).
Item {
    id: display

    readonly property bool _loading: AnalysisProvider.isLoading
    // The held analysis belongs to the verse chosen now (same book, part, section, chapter, verse).
    readonly property bool _heldIsChosen: {
        const held = AnalysisProvider.analysisFor;
        const chosen = [CurrentLocation.currentBook, CurrentLocation.currentPart, CurrentLocation.currentSection,
                        CurrentLocation.currentChapter, CurrentLocation.currentSlokaNo];
        if (!UIStateProvider.hasSelectedSlokaNo || !AnalysisProvider.hasAnalysis || held.length !== chosen.length)
            return false;
        return chosen.every((value, i) => held[i] === value);
    }
    readonly property bool _failed: UIStateProvider.hasSelectedSlokaNo && AnalysisProvider.analysisError !== ""

    // What the area shows: "analysis", "failed", "empty", "loading", or "" (nothing). It is worked
    // out once the handler that changed the holders has ended, so a tap (a new verse chosen, then
    // its load started) is one change. The progress indicator appears once a load has taken
    // 250 ms; until then the table shown stays (and anything else gives way to nothing), so
    // going from verse to verse draws no empty frame, no flash of the indicator, and no frames
    // at all while a quick load runs.
    property string state_: ""
    property bool _slowLoad: false
    function _settle() {
        if (_loading && !_slowLoad) {
            if (state_ !== "analysis")
                state_ = "";
            return;
        }
        state_ = _loading ? "loading" : _heldIsChosen ? "analysis" : _failed ? "failed" : "empty";
    }
    Timer {
        interval: 250
        running: display._loading
        onTriggered: display._slowLoad = true
    }
    on_LoadingChanged: {
        if (!_loading)
            _slowLoad = false;
        Qt.callLater(display._settle);
    }
    on_SlowLoadChanged: Qt.callLater(display._settle)
    on_HeldIsChosenChanged: Qt.callLater(display._settle)
    on_FailedChanged: Qt.callLater(display._settle)
    Component.onCompleted: _settle()
    // Made the first time a load is slow, then kept.
    KeptLoader {
        id: spinner
        anchors.centerIn: parent
        visible: display.state_ === "loading" && display._slowLoad
        sourceComponent: BusyIndicator {
            objectName: "analysisSpinner"
            running: spinner.visible
        }
    }

    Label {
        objectName: "noAnalysis"
        anchors.centerIn: parent
        visible: display.state_ === "empty"
        text: "No analysis found"
    }

    AnalysisFailedNotice {
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 32)
        visible: display.state_ === "failed"
    }

    // Made ahead of the first analysis, once the window has drawn its first frame: asynchronously, in
    // pieces that fit between frames, so that no frame pays for building the table, its dialogs and
    // the graph at once. Then kept: a new verse refills the same table and graph instead of building
    // them again. Shown only while the analysis held is the chosen verse's; each new analysis puts
    // the divider back at the middle, and a position the user sets stays until then, whatever the
    // window does.
    property bool _splitWanted: false
    FirstFrame {
        onDrawn: display._splitWanted = true
    }
    Loader {
        id: splitLoader
        objectName: "analysisSplit"
        anchors.fill: parent
        visible: display.state_ === "analysis"
        onVisibleChanged: if (visible) display._splitWanted = true
        // Finished at once when an analysis comes while it is still being made, before the table
        // takes the analysis.
        asynchronous: !visible && !AnalysisProvider.hasAnalysis
        active: display._splitWanted
        source: Qt.resolvedUrl("AnalysisSplit.qml")
    }
}
