pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Quilloras
import Quilloras.Core

// The menu of the app bar's "Display" button: the theme, the script of the Sanskrit texts and the
// text size. Made from its own file the first time the button is pressed, so a start loads none
// of the menu types.
Menu {
    id: displayMenu
    objectName: "displayMenu"
    // The script menu opens over this one, not beside it: beside it the toolkit would place it
    // without allowing for the text size, past the window's edge.
    cascade: false
    Material.background: Theme.card // a raised panel in either theme
    // A plain panel with an edge: it shows on every renderer and against either surface.
    background: Rectangle {
        implicitWidth: 220
        implicitHeight: 40
        radius: 4
        color: Theme.card
        border.color: Theme.outlineStrong
    }

    // Opens under `item`, kept inside the window. The overlay the menu stands in is drawn at the
    // text size, which the toolkit's own placement does not allow for, so the place is worked out
    // here in the overlay's units.
    function openUnder(item) {
        const overlay = Overlay.overlay;
        const below = item.mapToItem(overlay, 0, item.height);
        popup(overlay, Math.max(0, Math.min(below.x, overlay.width - width)),
              Math.max(0, Math.min(below.y, overlay.height - height)));
    }

    // One choice of several, drawn as a radio button: the theme, the script.
    component ChoiceItem: MenuItem {
        id: choice
        checkable: true
        indicator: RadioIndicator {
            x: choice.leftPadding
            y: choice.topPadding + (choice.availableHeight - height) / 2
            control: choice
        }
    }
    ButtonGroup { id: themeGroup }
    ButtonGroup { id: scriptGroup }

    component ThemeItem: ChoiceItem {
        required property string key
        objectName: "theme_" + key
        ButtonGroup.group: themeGroup
        checked: UIStateProvider.theme === key
        // The window changes its theme over a short fade; a view without one changes it at once.
        onTriggered: {
            const w = Window.window;
            if (w && typeof w.chooseTheme === "function")
                w.chooseTheme(key);
            else
                UIStateProvider.theme = key;
        }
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
            delegate: ChoiceItem {
                required property var modelData
                objectName: "script_" + modelData.key
                ButtonGroup.group: scriptGroup
                text: modelData.label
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
