import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

// Says that the chosen verse's analysis could not be loaded: which verse, the reason as the load
// gave it, and "Try again", which loads it again.
Column {
    id: notice
    objectName: "analysisNotice"

    property int pixelSize: 14

    function retry() {
        AnalysisProvider.loadAnalysis(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                      CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                      CurrentLocation.currentSlokaNo);
    }

    spacing: 12
    Label {
        id: failedText
        objectName: "analysisFailed"
        width: parent.width
        text: "The analysis of " + VerseReference.text(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                                       CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                                       CurrentLocation.currentSlokaNo, [], UIStateProvider.script)
              + " could not be loaded\nError: " + AnalysisProvider.analysisError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: notice.pixelSize
    }
    RaisedButton {
        FocusRing {}
        objectName: "analysisRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Try again"
        onClicked: notice.retry()
    }
}
