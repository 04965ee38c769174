import QtQuick
import QtQuick.Controls

// The graph area: only a notice for now.
Item {
    Label {
        anchors.centerIn: parent
        text: "Graph display is not loaded."
    }
}
