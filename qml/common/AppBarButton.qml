import QtQuick
import QtQuick.Templates as T
import Quilloras

// A flat text button for the app bar: its text in the bar's foreground, a light veil while
// hovered or pressed, and the focus frame while the keyboard has brought the focus to it. Built from the plain button
// template, so the bar's buttons cost little to make when the window opens.
T.AbstractButton {
    id: button

    property color foreground: Theme.textOnAppBar

    implicitWidth: Math.max(48, label.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.capitalization: Font.MixedCase
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        id: label
        text: button.text
        font: button.font
        color: button.foreground
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Item {
        implicitWidth: 48
        implicitHeight: 48
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: button.foreground
            opacity: button.pressed ? 0.24 : button.hovered ? 0.12 : 0
        }
        FocusRing {
            target: button
        }
    }
}
