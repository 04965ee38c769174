pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The verse panel: the verses of the open chapter. Choosing one records it, loads its analysis
// and collapses the panel about 100 ms later.
Pane {
    id: panel

    property bool collapsePending: false
    readonly property bool collapsed: UIStateProvider.isRightCollapsed
    // The window's width in the pages' units (the pages are drawn at the text size).
    readonly property real windowWidth: Window.window ? Window.window.width / UIStateProvider.textScale : 1280

    function chooseVerse(slokano) {
        // The load first: it runs while the views follow the new place.
        AnalysisProvider.loadAnalysis(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                      CurrentLocation.currentSection, CurrentLocation.currentChapter, slokano);
        CurrentLocation.currentSlokaNo = slokano;
        UIStateProvider.selectSloka(slokano);
        collapsePending = true;
    }
    // Runs after each announcement of the UI state, once the handler that caused it has ended.
    function _checkCollapse() {
        if (!collapsePending)
            return;
        collapsePending = false;
        collapseTimer.start();
    }

    // 72 collapsed, a fifth of the window expanded; the layout gives the panel this width.
    property real shownWidth: collapsed ? 72 : 0.2 * windowWidth
    Behavior on shownWidth { NumberAnimation { duration: 200 } } // linear: the default easing
    padding: 0
    clip: true
    // A flat panel with an edge on its right (a raised one's shadow would be clipped away).
    background: Rectangle {
        color: panel.Material.backgroundColor
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.outline
        }
    }

    Connections {
        target: UIStateProvider
        function onChanged() { Qt.callLater(panel._checkCollapse) }
    }
    Timer {
        id: collapseTimer
        objectName: "collapseTimer"
        interval: 100
        onTriggered: UIStateProvider.isRightCollapsed = true
    }

    ShlokaListModel { id: verses }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.background: Theme.card
            Material.foreground: Theme.text
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: panel.collapsed ? 0 : 12
                Label {
                    objectName: "rightHeading"
                    visible: !panel.collapsed
                    Layout.fillWidth: true
                    text: "Slokas & Sentences"
                    font.bold: true
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppBarButton {
                    objectName: "rightCollapse"
                    foreground: Theme.icon
                    Accessible.name: panel.collapsed ? "Expand" : "Collapse"
                    Layout.alignment: panel.collapsed ? Qt.AlignHCenter : Qt.AlignRight
                    contentItem: IconGlyph { kind: panel.collapsed ? "chevronRight" : "chevronLeft" }
                    onClicked: UIStateProvider.isRightCollapsed = !panel.collapsed
                }
            }
        }

        Item {
            objectName: "verseList"
            visible: !panel.collapsed
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadStatus {
                name: "verses"
                anchors.fill: parent
                loading: ShlokaProvider.isLoading
                failed: ShlokaProvider.hasError
                errorText: ShlokaProvider.errorMessage
                onRetry: ShlokaProvider.loadShlokas(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                                   CurrentLocation.currentSection, CurrentLocation.currentChapter)
            }
            Label {
                objectName: "noVerses"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                visible: !ShlokaProvider.isLoading && !ShlokaProvider.hasError && !ShlokaProvider.hasShlokas
                text: "No Slokams available\n Please select a book or a chapter"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            ListView {
                id: verseList
                objectName: "verseListView"
                anchors.fill: parent
                anchors.margins: 4
                visible: !ShlokaProvider.isLoading && !ShlokaProvider.hasError && ShlokaProvider.hasShlokas
                clip: true
                spacing: 4
                model: verses
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                KeptListPlace { list: verseList }

                delegate: Pane {
                    id: verseCard
                    required property int index
                    required property string slokano
                    required property var sparts
                    readonly property bool chosen: UIStateProvider.hasSelectedSlokaNo
                                                   && slokano === UIStateProvider.selectedSlokaNo
                    objectName: "verse_" + slokano
                    width: ListView.view.width
                    // Two children (the mark and the row): the row gives the card its height.
                    contentHeight: verseRow.implicitHeight
                    padding: 0
                    Material.elevation: 1
                    background: Rectangle {
                        radius: 4
                        color: verseCard.chosen ? Theme.cardChosen : Theme.card
                        border.color: Theme.outline
                    }
                    // A bookmark or a note on the verse (the chapter's marks are held in memory).
                    StudyMark {
                        objectName: "verseMark_" + verseCard.slokano
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 4
                        z: 1
                        marked: StudyProvider.marksRevision >= 0 && StudyProvider.isVerseMarked(verseCard.slokano)
                    }
                    ItemDelegate {
                        id: verseRow
                        FocusRing {}
                        focusPolicy: Qt.StrongFocus // Tab reaches the row
                        width: parent.width
                        onClicked: panel.chooseVerse(verseCard.slokano)
                        contentItem: Column {
                            Repeater {
                                model: verseCard.sparts
                                Label {
                                    required property string modelData
                                    objectName: "verseLine"
                                    width: parent ? parent.width : 0
                                    text: Transliterator.display(modelData, UIStateProvider.script)
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
        }

        // The rest of the height; the text shrinks to fit a short window.
        CollapsedCaption {
            visible: panel.collapsed
            Layout.fillWidth: true
            Layout.fillHeight: true
            captionName: "rightVertical"
            text: "SLOKAS & SENTENCES"
        }
    }
}
