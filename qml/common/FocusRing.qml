import QtQuick
import Quilloras

// A 2 px frame in the focus colour around its parent while the target has keyboard focus: for a
// control, focus reached from the keyboard (visualFocus); for any other item, the window's focus
// item being the target itself (not something inside it).
Rectangle {
    id: ring

    property Item target: parent
    property real inset: 0

    anchors.fill: parent
    anchors.margins: inset
    z: 100
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: Theme.focusRing
    visible: !!target && (target.visualFocus !== undefined ? target.visualFocus
                                                           : target.activeFocus && Window.activeFocusItem === target)
}
