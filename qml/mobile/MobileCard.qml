import QtQuick

// A raised card: rounded corners over a soft shadow. Children fill the card.
Item {
    id: card

    property real radius: 15
    property color color: "white"
    property int elevation: 1
    default property alias content: inner.data

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: card.elevation
        anchors.bottomMargin: -card.elevation
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.06)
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
