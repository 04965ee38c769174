import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The header of the analysis table: the lines of the verse being studied and, when expanded,
// the colour strength of the word columns and a switch per analysis attribute row.
Pane {
    id: header

    property bool expanded: false
    readonly property bool _loading: ShlokaProvider.isLoading || AnalysisProvider.isLoading
    // The chosen verse's lines.
    readonly property var _chosenLines: (ShlokaProvider.hasShlokas, ShlokaProvider.spartsOf(CurrentLocation.currentSlokaNo))
    // The lines shown above the table: those of the verse whose table is shown, so while a new
    // verse loads the lines of the one before stay with its table, and both change together.
    property var titleLines: []
    function _refreshLines() {
        if (!_loading)
            titleLines = _chosenLines;
    }
    on_ChosenLinesChanged: Qt.callLater(header._refreshLines)
    on_LoadingChanged: Qt.callLater(header._refreshLines)
    Component.onCompleted: _refreshLines()
    readonly property real opacityValue: UIStateProvider.tableColorOpacity
    // tableColorOpacity as a whole percentage, halves away from zero.
    readonly property int percent: {
        const x = opacityValue * 100;
        return x < 0 ? -Math.round(-x) : Math.round(x);
    }

    // The verse's place and lines in the current script, as "Copy reference" copies them.
    function referenceText() {
        return VerseReference.text(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                   CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                   CurrentLocation.currentSlokaNo, _chosenLines, UIStateProvider.script);
    }
    function copyReference() {
        if (!VerseReference.copy(referenceText()))
            return;
        const w = header.Window.window;
        if (w && typeof w.showToast === "function")
            w.showToast("Reference copied", 3000);
    }

    padding: 0
    // Flat, with an edge below: a raised pane's shadow is an effect layer that the software
    // renderer cannot draw (it left stray lines over the table) and that is redrawn at every change.
    background: Rectangle {
        color: header.Material.backgroundColor
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.outline
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        ItemDelegate {
            FocusRing {}

            focusPolicy: Qt.StrongFocus // Tab reaches the row
            id: tile
            objectName: "headerTile"
            Layout.fillWidth: true
            onClicked: header.expanded = !header.expanded
            contentItem: RowLayout {
                spacing: 8
                Column {
                    objectName: "headerTitle"
                    Layout.fillWidth: true
                    Repeater {
                        model: header.titleLines
                        Label {
                            required property string modelData
                            objectName: "headerLine"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: Transliterator.display(modelData, UIStateProvider.script)
                            textFormat: Text.PlainText
                            color: Theme.textStrong
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                    }
                    MetreLine {
                        width: parent.width
                        lines: header.titleLines
                    }
                }
                ToolButton {
                    FocusRing {}
                    objectName: "bookmarkButton"
                    visible: UIStateProvider.hasSelectedSlokaNo && !header._loading
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.name: StudyProvider.verseBookmarked ? "Remove the bookmark" : "Bookmark this verse"
                    ToolTip.visible: hovered
                    ToolTip.text: (StudyProvider.verseBookmarked ? "Remove the bookmark" : "Bookmark this verse") + " (Ctrl+B)"
                    contentItem: IconGlyph {
                        kind: StudyProvider.verseBookmarked ? "bookmarked" : "bookmark"
                        color: StudyProvider.verseBookmarked ? Theme.studyMark : Theme.icon
                    }
                    onClicked: StudyProvider.toggleBookmark("")
                }
                ToolButton {
                    FocusRing {}
                    objectName: "noteButton"
                    visible: UIStateProvider.hasSelectedSlokaNo && !header._loading
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.name: "Notes"
                    ToolTip.visible: hovered
                    ToolTip.text: "Notes on the verse or a word (Ctrl+N)"
                    contentItem: IconGlyph {
                        kind: "note"
                        color: StudyProvider.verseNotes.length > 0 ? Theme.studyMark : Theme.icon
                    }
                    onClicked: {
                        const w = header.Window.window;
                        if (w && typeof w.openNoteEditor === "function")
                            w.openNoteEditor(GraphProvider.selectedWord);
                    }
                }
                ToolButton {
                    FocusRing {}
                    objectName: "copyReference"
                    // Also for a verse without lines: the reference alone is copied.
                    visible: UIStateProvider.hasSelectedSlokaNo && !header._loading
                    text: "Copy reference"
                    font.capitalization: Font.MixedCase
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: header.copyReference()
                }
                IconGlyph {
                    kind: header.expanded ? "expandLess" : "expandMore"
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }

        ColumnLayout {
            objectName: "headerControls"
            visible: header.expanded
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Label { text: "Opacity" }
                Slider {
                    id: opacitySlider
                    objectName: "opacitySlider"
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    stepSize: 0
                    value: header.opacityValue
                    onMoved: UIStateProvider.tableColorOpacity = value
                }
                Label {
                    objectName: "opacityPercent"
                    text: header.percent + "%"
                }
            }

            Item { implicitHeight: 10 }

            ScrollView {
                id: strip
                objectName: "switchStrip"
                Layout.fillWidth: true
                implicitHeight: switches.implicitHeight + 14
                contentWidth: switches.implicitWidth
                contentHeight: switches.implicitHeight
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOn
                ScrollBar.vertical.policy: ScrollBar.AlwaysOff

                Row {
                    id: switches
                    spacing: 8
                    SidewaysWheel {
                        flickable: strip.contentItem as Flickable
                    }
                    Repeater {
                        // One switch per key, in the holder's order; a toggle updates only its own
                        // switch (the strip and its scroll position stay).
                        model: UIStateProvider.columnSwitches
                        AbstractButton {
                            FocusRing {}
                            id: attributeSwitch
                            required property string key
                            required property bool shown
                            readonly property color tint: shown ? Theme.shown : Theme.hidden
                            objectName: "switch_" + key
                            implicitWidth: switchRow.implicitWidth + 16
                            implicitHeight: switchRow.implicitHeight + 12
                            hoverEnabled: true
                            background: Rectangle {
                                radius: 16
                                color: attributeSwitch.hovered ? Theme.hoverTint : "transparent"
                                border.color: attributeSwitch.tint
                            }
                            contentItem: Item {}
                            Row {
                                id: switchRow
                                anchors.centerIn: parent
                                spacing: 6
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: attributeSwitch.key
                                    font.pixelSize: 14
                                    font.weight: Font.Normal
                                    color: attributeSwitch.tint
                                }
                                IconGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20
                                    height: 20
                                    kind: attributeSwitch.shown ? "eye" : "eyeOff"
                                    color: attributeSwitch.tint
                                }
                            }
                            onClicked: UIStateProvider.setColumnVisibility(key, !shown)
                        }
                    }
                }
            }
        }
    }
}
