pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras
import Quilloras.Core

// The app bar's "Display" button: the theme (light, dark, as the desktop is), the script of the
// Sanskrit texts and the text size, all kept in the UI state and remembered. The menu is made the
// first time it is opened, not with the window.
AppBarButton {
    id: button
    objectName: "displayButton"

    property color iconColor: Theme.icon
    // The menu once it has been opened; null before.
    readonly property alias menu: maker.object

    MadeOnFirstUse {
        id: maker
        source: Qt.resolvedUrl("DisplayMenuPanel.qml")
        host: button
    }
    function openMenu() {
        const made = maker.get();
        if (made)
            made.openUnder(button);
        return made;
    }

    foreground: iconColor
    contentItem: IconGlyph {
        kind: "display"
        color: button.iconColor
    }
    ToolTip.text: "Display: theme, script and text size"
    ToolTip.visible: hovered && !(menu && menu.visible) // not over the open menu
    ToolTip.delay: 600
    Accessible.name: "Display"
    onClicked: openMenu()
}
