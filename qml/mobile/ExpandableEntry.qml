import QtQuick
import Quilloras
import QtQuick.Controls
import QtQuick.Layouts

// A list entry with an icon and a title that shows its children below it when expanded.
// The owner keeps the expanded flag, so it survives rebuilds of the entry.
Column {
    id: entry

    property string iconName: "book"
    property string title: ""
    property bool bold: false
    property bool expanded: false
    default property alias content: children_.data

    signal toggled

    width: parent ? parent.width : implicitWidth

    ItemDelegate {
        FocusRing {}

        focusPolicy: Qt.StrongFocus // Tab reaches the row
        id: header
        objectName: "entryHeader"
        width: entry.width
        height: Math.max(48, implicitHeight)
        onClicked: entry.toggled()
        contentItem: RowLayout {
            spacing: 16
            MobileIcon {
                name: entry.iconName
            }
            Label {
                objectName: "entryTitle"
                Layout.fillWidth: true
                text: entry.title
                textFormat: Text.PlainText
                font.bold: entry.bold
                font.pixelSize: 16
                wrapMode: Text.Wrap
                color: Theme.textPhone
            }
            MobileIcon {
                name: "expandMore"
                rotation: entry.expanded ? 180 : 0
            }
        }
    }
    Column {
        id: children_
        width: entry.width
        visible: entry.expanded
    }
}
