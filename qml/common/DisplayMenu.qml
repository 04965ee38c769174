pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras
import Quilloras.Core

// The app bar's "Display" button: the theme (light, dark, as the desktop is), the script of the
// Sanskrit texts and the text size, all kept in the UI state and remembered. The menu is made the
// first time it is opened, not with the window.
ToolButton {
    id: button
    objectName: "displayButton"

    property color iconColor: Theme.icon
    // The menu once it has been opened; null before.
    property Menu menu: null

    function openMenu() {
        if (!menu)
            menu = menuComponent.createObject(button);
        menu.popup(button, 0, button.height);
        return menu;
    }

    FocusRing {}
    contentItem: IconGlyph {
        kind: "display"
        color: button.iconColor
    }
    ToolTip.text: "Display: theme, script and text size"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    Accessible.name: "Display"
    onClicked: openMenu()

    Component {
        id: menuComponent
        Menu {
            id: displayMenu
            objectName: "displayMenu"
            Material.background: Theme.card // a raised panel in either theme
            // A plain panel with an edge: it shows on every renderer and against either surface.
            background: Rectangle {
                implicitWidth: 220
                implicitHeight: 40
                radius: 4
                color: Theme.card
                border.color: Theme.outlineStrong
            }

            component ThemeItem: MenuItem {
                required property string key
                objectName: "theme_" + key
                checkable: true
                checked: UIStateProvider.theme === key
                onTriggered: UIStateProvider.theme = key
            }
            ThemeItem { key: "light"; text: "Light" }
            ThemeItem { key: "dark"; text: "Dark" }
            ThemeItem { key: "system"; text: "Follow system" }

            MenuSeparator {}
            Menu {
                id: scriptMenu
                objectName: "scriptMenu"
                Material.background: Theme.card
                background: Rectangle {
                    implicitWidth: 220
                    implicitHeight: 40
                    radius: 4
                    color: Theme.card
                    border.color: Theme.outlineStrong
                }
                title: "Script"
                Instantiator {
                    model: Transliterator.schemes
                    delegate: MenuItem {
                        required property var modelData
                        objectName: "script_" + modelData.key
                        text: modelData.label
                        checkable: true
                        checked: UIStateProvider.script === modelData.key
                        onTriggered: UIStateProvider.script = modelData.key
                    }
                    onObjectAdded: (index, object) => scriptMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => scriptMenu.removeItem(object)
                }
            }

            MenuSeparator {}
            MenuItem {
                objectName: "textLarger"
                text: "Larger text (Ctrl +)"
                onTriggered: UIStateProvider.stepTextScale(1)
            }
            MenuItem {
                objectName: "textSmaller"
                text: "Smaller text (Ctrl -)"
                onTriggered: UIStateProvider.stepTextScale(-1)
            }
            MenuItem {
                objectName: "textReset"
                text: "Usual text size (Ctrl 0)"
                onTriggered: UIStateProvider.stepTextScale(0)
            }
        }
    }
}
