pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The sheet that lists the reader's keys (F1 or "?"): made the first time it is asked for.
Dialog {
    id: help
    // [key, what it does] pairs.
    property var bindings: []
    objectName: "keysHelp"
    Material.background: Theme.card // a raised panel in either theme
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: "Keys"
    standardButtons: Dialog.Close
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    GridLayout {
        columns: 2
        columnSpacing: 24
        rowSpacing: 8
        Repeater {
            model: help.bindings.length * 2
            Label {
                required property int index
                text: help.bindings[Math.floor(index / 2)][index % 2]
                font.bold: index % 2 === 0
            }
        }
    }
}
