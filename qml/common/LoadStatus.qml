import QtQuick
import QtQuick.Controls
import Quilloras

// Where a list will be: a spinner while it loads, and when the load failed, "Error: <message>"
// with "Try again" under it. Each is made the first time it is needed and then kept, so a start
// (nothing loading, nothing failed) makes neither. The parts are named `name` + "Spinner",
// `name` + "Error" and `name` + "Retry".
Item {
    id: loadStatus

    property string name: ""
    property bool loading: false
    property bool failed: false
    property string errorText: ""
    signal retry()

    KeptLoader {
        id: spinner
        anchors.centerIn: parent
        visible: loadStatus.loading
        sourceComponent: BusyIndicator {
            objectName: loadStatus.name + "Spinner"
            running: spinner.visible
        }
    }

    KeptLoader {
        anchors.centerIn: parent
        width: parent.width - 16
        visible: loadStatus.failed && !loadStatus.loading
        sourceComponent: Column {
            spacing: 8
            Label {
                objectName: loadStatus.name + "Error"
                width: parent.width
                text: "Error: " + loadStatus.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            RaisedButton {
                FocusRing {}
                objectName: loadStatus.name + "Retry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Try again"
                onClicked: loadStatus.retry()
            }
        }
    }
}
