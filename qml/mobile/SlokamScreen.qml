pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quilloras.Core
import Quilloras

// The verses of the current chapter. Choosing one records it, starts its analysis load and
// shows the analysis screen.
Page {
    id: screen
    objectName: "slokamScreen"

    readonly property bool _hasError: ShlokaProvider.hasError
    readonly property bool _hasShlokas: ShlokaProvider.hasShlokas

    function _goBack() {
        // Reached by its path with nothing below: the way back leads to the library.
        if (Router.stack.length > 1)
            Router.pop();
        else
            Router.go("/books");
    }

    function _openSloka(slokano) {
        CurrentLocation.currentSlokaNo = slokano;
        AnalysisProvider.loadAnalysis(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                      CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                      CurrentLocation.currentSlokaNo);
        UIStateProvider.selectSloka(slokano);
        Router.push("/analysis");
    }

    header: MobileAppBar {
        id: appBar
        leadingIcon: "arrowBack"
        leadingName: "backButton"
        actionText: "Slokas"
        onLeadingClicked: screen._goBack()
    }

    FirstFrame {
        // After the screen's frame: load the chapter named by the location as it is then.
        onDrawn: ShlokaProvider.loadShlokas(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                            CurrentLocation.currentSection, CurrentLocation.currentChapter)
    }

    MobilePanel {
        anchors.fill: parent
        anchors.margins: 12

        Item {
            anchors.fill: parent

            BusyIndicator {
                objectName: "slokasSpinner"
                anchors.centerIn: parent
                visible: ShlokaProvider.isLoading
                running: visible
            }
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 12
                visible: !ShlokaProvider.isLoading && (screen._hasError || !screen._hasShlokas)
                Label {
                    objectName: "slokasMessage"
                    width: parent.width
                    text: screen._hasError ? "Error: " + ShlokaProvider.errorMessage
                                           : "No Slokams available\nPlease select a book or a chapter"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    color: Theme.textPhone
                }
                RaisedButton {
                    FocusRing {}
                    objectName: "slokasRetry"
                    visible: screen._hasError
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Try again"
                    onClicked: ShlokaProvider.loadShlokas(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                                          CurrentLocation.currentSection, CurrentLocation.currentChapter)
                }
            }
            ListView {
                id: slokaList
                objectName: "slokaList"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                spacing: 8
                visible: !ShlokaProvider.isLoading && !screen._hasError && screen._hasShlokas
                // Kept while the analysis screen covers this one, so the place in the list stays.
                model: ShlokaProvider.shlokas
                ScrollBar.vertical: ScrollBar {}
                KeptListPlace { list: slokaList }

                delegate: MobileCard {
                    id: card
                    required property var modelData
                    readonly property bool selected: UIStateProvider.hasSelectedSlokaNo
                                                     && modelData.slokano === UIStateProvider.selectedSlokaNo
                    width: ListView.view.width
                    height: entry.height
                    radius: 15
                    elevation: 3

                    StudyMark {
                        objectName: "verseMark_" + card.modelData.slokano
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 8
                        z: 1
                        marked: StudyProvider.marksRevision >= 0 && StudyProvider.isVerseMarked(card.modelData.slokano)
                    }
                    ItemDelegate {
                        FocusRing {}

                        focusPolicy: Qt.StrongFocus // Tab reaches the row
                        id: entry
                        objectName: "slokaCard"
                        property string slokano: card.modelData.slokano
                        width: card.width
                        height: Math.max(48, implicitHeight)
                        topPadding: 8
                        bottomPadding: 8
                        background: Rectangle {
                            radius: 15
                            color: entry.down ? Theme.rowPressed
                                 : card.selected ? Theme.rowChosen
                                 : entry.hovered ? Theme.rowHovered : "transparent"
                        }
                        contentItem: Column {
                            Repeater {
                                model: card.modelData.sparts || []
                                delegate: Label {
                                    required property var modelData
                                    objectName: "slokaLine"
                                    width: entry.availableWidth
                                    topPadding: 4
                                    bottomPadding: 4
                                    text: Transliterator.display(modelData, UIStateProvider.script)
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 16
                                    color: Theme.dark ? Theme.text : Qt.rgba(0, 0, 0, 0.87)
                                }
                            }
                        }
                        onClicked: screen._openSloka(card.modelData.slokano)
                    }
                }
            }
        }
    }
}
