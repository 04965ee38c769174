import QtQuick
import Quilloras
import QtQuick.Controls
import QtQuick.Controls.Material

// A short message at the bottom of its parent, shown for `duration` ms by show(text).
Rectangle {
    id: toast

    property int duration: 4000
    property alias text: label.text

    function show(message) {
        label.text = message;
        visible = true;
        hideTimer.restart();
    }

    visible: false
    z: 1000
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24
    width: Math.min(label.implicitWidth + 48, parent ? parent.width - 32 : 600)
    height: label.implicitHeight + 28
    radius: 4
    color: Theme.toast

    Label {
        id: label
        objectName: "toastText"
        anchors.centerIn: parent
        width: parent.width - 48
        color: Theme.textOnToast
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
    Timer {
        id: hideTimer
        interval: toast.duration
        onTriggered: toast.visible = false
    }
}
