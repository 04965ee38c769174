import QtQuick
import Quilloras

// A raised card: rounded corners over a soft shadow. Children fill the card.
Item {
    id: card

    property real radius: 15
    property color color: Theme.card
    property int elevation: 1
    default property alias content: inner.data

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: card.elevation
        anchors.bottomMargin: -card.elevation
        radius: card.radius
        color: Theme.shadow
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: card.radius
        color: Theme.shadowSoft
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: card.radius
        color: card.color
    }
    Item {
        id: inner
        anchors.fill: parent
    }
}
