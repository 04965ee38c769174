import QtQuick
import Quilloras

// Dims the window behind a dialog that does not dim it itself (the file dialogs), and keeps the
// pointer from the page behind while it shows.
Rectangle {
    id: dim
    objectName: "dialogDim"

    property bool shown: false

    parent: Window.window ? Window.window.contentItem : null
    anchors.fill: parent
    visible: shown
    z: 10000
    color: Theme.dark ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0, 0, 0, 0.32)

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
}
