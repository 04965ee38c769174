pragma ComponentBehavior: Bound

import QtQuick
import Quilloras

// The framed white panel that holds a mobile screen's content: rounded corners, a blue
// border and a soft grey shadow. Children go inside the border and are clipped to it.
Item {
    id: panel

    property real radius: 20
    default property alias content: inner.data

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            anchors.fill: parent
            anchors.margins: -(index + 1)
            anchors.topMargin: -index
            anchors.bottomMargin: -(index + 2)
            radius: panel.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.3 - index * 0.08) : Qt.rgba(0, 0, 0, 0.09 - index * 0.025)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: panel.radius
        color: Theme.card
        border.width: 2
        border.color: Theme.accent
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 2
        clip: true
    }
}
