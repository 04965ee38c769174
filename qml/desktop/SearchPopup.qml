import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras

// The app bar's search: a raised panel at the right under the bar, with the search panel in it.
// Choosing a word found emits chosen() with its verse's place.
Popup {
    id: popup

    signal chosen(string book, string part, string section, string chapter, string slokano)

    objectName: "searchPopup"
    // A raised panel in either theme (the page itself has the surface colour).
    Material.background: Theme.card
    x: parent.width - width - 8
    y: 56
    width: Math.min(480, parent.width - 16)
    height: Math.min(600, parent.height - 72)
    padding: 12
    focus: true
    onOpened: panel.focusField()

    SearchPanel {
        id: panel
        objectName: "searchPanel"
        anchors.fill: parent
        onChosen: (book, part, section, chapter, slokano) => popup.chosen(book, part, section, chapter, slokano)
    }
}
