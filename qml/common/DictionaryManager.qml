pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The dictionaries a lookup answers from, in order: switch each on or off, move it up or down,
// remove one the user added, or add another ("Add dictionary...": a file chooser; the import runs
// off the interface thread with a progress bar and Cancel). The bundled dictionary comes first and
// cannot be removed. Used by both layouts (a dialog on the desktop, the whole window on a phone).
Popup {
    id: manager
    objectName: "dictionaryManager"

    property bool fullScreen: false
    readonly property Item _window: parent ? parent : null

    parent: Overlay.overlay
    modal: true
    focus: true
    x: fullScreen ? 0 : Math.round((parent.width - width) / 2)
    y: fullScreen ? 0 : Math.round((parent.height - height) / 2)
    width: fullScreen ? parent.width : Math.min(parent.width - 32, 720)
    height: fullScreen ? parent.height : Math.min(parent.height - 32, 560)
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: manager.fullScreen ? 0 : 16
        color: Theme.card
    }

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 56
            radius: manager.fullScreen ? 0 : 16
            color: Material.primary
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 4
                Label {
                    Layout.fillWidth: true
                    text: "Dictionaries"
                    color: Theme.textOnPrimary
                    font.bold: true
                    font.pixelSize: 18
                    elide: Text.ElideRight
                }
                RoundButton {
                    FocusRing {}
                    objectName: "dictionaryManagerClose"
                    flat: true
                    implicitWidth: 48
                    implicitHeight: 48
                    contentItem: IconGlyph {
                        kind: "close"
                        color: Theme.textOnPrimary
                    }
                    onClicked: manager.close()
                }
            }
        }

        ListView {
            id: list
            objectName: "dictionaryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: DictionaryShelf
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: row
                required property int index
                required property string name
                required property var entries
                required property string source
                required property string size
                required property bool on
                required property bool bundled
                objectName: "dictionaryRow" + index
                width: ListView.view.width
                contentItem: RowLayout {
                    spacing: 4
                    CheckBox {
                        objectName: "dictionaryOn"
                        checked: row.on
                        onToggled: DictionaryShelf.setOn(row.index, checked)
                        ToolTip.text: checked ? "On: lookups answer from it" : "Off"
                        ToolTip.visible: hovered
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            objectName: "dictionaryName"
                            text: row.name + (row.bundled ? "  (bundled)" : "")
                            textFormat: Text.PlainText
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            objectName: "dictionaryDetails"
                            text: (row.entries >= 0 ? row.entries.toLocaleString(Qt.locale("C"), "f", 0) + " entries · " : "")
                                  + row.size + " · " + row.source
                            textFormat: Text.PlainText
                            opacity: 0.7
                            font.pixelSize: 12
                            elide: Text.ElideMiddle
                        }
                    }
                    ToolButton {
                        objectName: "dictionaryUp"
                        text: "▲"
                        enabled: row.index > 0
                        onClicked: DictionaryShelf.move(row.index, row.index - 1)
                        ToolTip.text: "Move up"
                        ToolTip.visible: hovered
                    }
                    ToolButton {
                        objectName: "dictionaryDown"
                        text: "▼"
                        enabled: row.index < list.count - 1
                        onClicked: DictionaryShelf.move(row.index, row.index + 1)
                        ToolTip.text: "Move down"
                        ToolTip.visible: hovered
                    }
                    ToolButton {
                        objectName: "dictionaryRemove"
                        text: "✕"
                        enabled: !row.bundled
                        onClicked: DictionaryShelf.remove(row.index)
                        ToolTip.text: "Remove"
                        ToolTip.visible: hovered
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            Label {
                Layout.fillWidth: true
                objectName: "importMessage"
                visible: text !== ""
                text: DictionaryShelf.importMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: DictionaryShelf.importFailed ? "red" : Material.foreground
                maximumLineCount: 8
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                visible: DictionaryShelf.importing
                ProgressBar {
                    objectName: "importProgress"
                    Layout.fillWidth: true
                    value: DictionaryShelf.importProgress
                }
                RaisedButton {
                    objectName: "importCancel"
                    text: "Cancel"
                    onClicked: DictionaryShelf.cancelImport()
                }
            }
            RaisedButton {
                FocusRing {}
                objectName: "addDictionary"
                Layout.alignment: Qt.AlignRight
                text: "Add dictionary..."
                highlighted: true
                enabled: !DictionaryShelf.importing
                onClicked: chooser.open()
            }
        }
    }

    FileDialog {
        id: chooser
        objectName: "dictionaryChooser"
        title: "Add a dictionary"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Dictionaries (*.ifo *.idx *.idx.gz *.dict *.dict.dz *.index *.babylon *.gls *.json *.tsv)",
            "All files (*)"]
        onAccepted: DictionaryShelf.addDictionary(selectedFiles)
    }
}
