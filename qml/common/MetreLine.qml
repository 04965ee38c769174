import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The verse's metre in one line and, on request, its scansion: every syllable of each line in the
// chosen script with its weight beneath (⏑ light, – heavy), quarters parted by a gap and a bar.
ColumnLayout {
    id: metre
    objectName: "metreLine"

    property var lines: []
    property bool showScansion: false
    readonly property string summary: MetreReader.summary(lines, UIStateProvider.script)
    readonly property var _scansion: showScansion ? MetreReader.scansion(lines, UIStateProvider.script) : []

    visible: summary !== ""
    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        Label {
            objectName: "metreName"
            Layout.fillWidth: true
            text: "Metre: " + metre.summary
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.pixelSize: 13
        }
        ToolButton {
            FocusRing {}
            objectName: "scansionToggle"
            text: metre.showScansion ? "Hide scansion" : "Scansion"
            font.capitalization: Font.MixedCase
            font.pixelSize: 13
            Layout.alignment: Qt.AlignVCenter
            onClicked: metre.showScansion = !metre.showScansion
        }
    }

    Repeater {
        model: metre._scansion
        delegate: Flow {
            id: lineFlow
            required property var modelData
            objectName: "scansionLine"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 2
            Repeater {
                model: lineFlow.modelData.syllables
                delegate: Row {
                    id: syllable
                    required property var modelData
                    spacing: 2
                    Label {
                        visible: syllable.modelData.quarterStart
                        text: "|"
                        color: Theme.textMuted
                        font.pixelSize: 15
                    }
                    Column {
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: syllable.modelData.text.trim()
                            textFormat: Text.PlainText
                            color: Theme.textStrong
                            font.pixelSize: 15
                        }
                        Label {
                            objectName: "syllableWeight"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: syllable.modelData.heavy ? "–" : "⏑"
                            color: Theme.textMuted
                            font.pixelSize: 15
                        }
                    }
                }
            }
        }
    }
}
