import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras

// The app bar of the mobile screens: a leading icon button, a title, an action text at the
// right end and, under the title, an optional row of location captions.
ToolBar {
    id: bar

    property string title: "Quilloras"
    property string actionText: ""
    property color actionColor: "grey"
    // Icon of the leading button (see MobileIcon); "" shows no leading button.
    property string leadingIcon: ""
    property string leadingName: ""
    property bool showCaptions: true
    // An action button before the action text (an IconGlyph kind); "" shows none.
    property string trailingIcon: ""
    property string trailingName: ""
    // An item shown before the action text (the books screen's script chooser).
    property Component trailing: null
    // The Display menu (theme, script, text size) at the right.
    property bool displayMenu: false
    readonly property alias captions: captionRow

    signal leadingClicked
    signal trailingClicked

    Material.background: Theme.mobileAppBar
    Material.foreground: Theme.textPhone
    // Flat, with an edge below (a raised bar's shadow is an effect layer the software renderer
    // cannot draw).
    background: Rectangle {
        implicitHeight: 56
        color: Theme.mobileAppBar
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.outline
        }
    }

    contentHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            spacing: 4

            ToolButton {
                FocusRing {}
                id: leadingButton
                objectName: bar.leadingName
                visible: bar.leadingIcon !== ""
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                contentItem: MobileIcon {
                    name: bar.leadingIcon
                    color: Theme.textPhone
                }
                onClicked: bar.leadingClicked()
            }
            Label {
                id: titleLabel
                objectName: "appBarTitle"
                Layout.fillWidth: true
                Layout.leftMargin: leadingButton.visible ? 4 : 16
                text: bar.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 22
                color: Theme.textPhone
            }
            Loader {
                id: trailingLoader
                active: bar.trailing !== null
                visible: active
                sourceComponent: bar.trailing
            }
            DisplayMenu {
                id: displayButton
                visible: bar.displayMenu
                iconColor: Theme.textPhone
            }
            ToolButton {
                FocusRing {}
                id: trailingButton
                objectName: bar.trailingName
                visible: bar.trailingIcon !== ""
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                contentItem: IconGlyph {
                    kind: bar.trailingIcon
                    color: Theme.textPhone
                }
                onClicked: bar.trailingClicked()
            }
            TextMetrics {
                id: actionMetrics
                font: actionLabel.font
                text: bar.actionText
            }
            Label {
                id: actionLabel
                objectName: "appBarAction"
                // The screen's name gives way to the title: shown only when both fit whole. (It
                // stays in the row, empty, so that the row's layout never loses it.)
                readonly property real _room: column.width - Math.ceil(titleLabel.implicitWidth) - titleLabel.Layout.leftMargin
                                              - (leadingButton.visible ? 48 + 4 : 0)
                                              - (trailingLoader.visible ? trailingLoader.width + 4 : 0)
                                              - (displayButton.visible ? displayButton.implicitWidth + 4 : 0)
                                              - (trailingButton.visible ? 48 + 4 : 0) - 4 - 8
                readonly property bool fits: _room >= Math.ceil(actionMetrics.advanceWidth)
                visible: bar.actionText !== ""
                Layout.rightMargin: fits ? 8 : 0
                text: fits ? bar.actionText : ""
                font.pixelSize: 20
                font.bold: true
                color: bar.actionColor
            }
        }
        BookChapterSlokamNames {
            id: captionRow
            objectName: "captionRow"
            visible: bar.showCaptions
            Layout.fillWidth: true
            Layout.bottomMargin: 6
        }
    }
}
