pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras

// The app bar's link buttons as a menu, for a bar too narrow to show them. Like the buttons, the
// entries are enabled and do nothing.
Menu {
    id: menu
    objectName: "appBarLinksMenu"

    property var names: []

    Material.background: Theme.card
    background: Rectangle {
        implicitWidth: 200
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

    Instantiator {
        model: menu.names
        delegate: MenuItem {
            required property string modelData
            objectName: "appBarLink_" + modelData
            text: modelData
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
