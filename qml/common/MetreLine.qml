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

    // One text line, centred: the name (cut short with an ellipsis when the line is narrow), then a
    // small link that shows or hides the scansion (no taller than the text). Placed by hand: the link
    // always follows the name and neither is ever wider than the line.
    Item {
        id: nameLine
        Layout.fillWidth: true
        implicitWidth: metreName.implicitWidth + 8 + scansionToggle.implicitWidth
        implicitHeight: Math.max(metreName.implicitHeight, scansionToggle.implicitHeight)
        Label {
            id: metreName
            objectName: "metreName"
            x: Math.max(0, (nameLine.width - width - 8 - scansionToggle.width) / 2)
            width: Math.max(0, Math.min(implicitWidth, nameLine.width - scansionToggle.width - 8))
            anchors.verticalCenter: parent.verticalCenter
            text: "Metre: " + metre.summary
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textMuted
            font.pixelSize: 13
            ToolTip.visible: metreNameHover.hovered && truncated
            ToolTip.text: text
            HoverHandler { id: metreNameHover }
        }
        AbstractButton {
            FocusRing {}
            id: scansionToggle
            objectName: "scansionToggle"
            x: metreName.x + metreName.width + 8
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            padding: 0
            hoverEnabled: true
            contentItem: Label {
                text: metre.showScansion ? "Hide scansion" : "Scansion"
                font.pixelSize: 13
                font.underline: true
                color: scansionToggle.hovered ? Theme.textStrong : Theme.textMuted
            }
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
