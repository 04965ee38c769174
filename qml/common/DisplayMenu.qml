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
    property var menu: null

    function openMenu() {
        if (!menu) {
            const component = Qt.createComponent(Qt.resolvedUrl("DisplayMenuPanel.qml"));
            if (component.status !== Component.Ready) {
                console.warn(component.errorString());
                return null;
            }
            menu = component.createObject(button);
        }
        menu.popup(button, 0, button.height);
        return menu;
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
