pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras
import Quilloras.Core

// The menu of the app bar's "Display" button: the theme, the script of the Sanskrit texts and the
// text size. Made from its own file the first time the button is pressed, so a start loads none
// of the menu types.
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
