import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras

// The phone's search, over the whole screen: a back arrow and "Search" over the search panel.
// Choosing a word found emits chosen() with its verse's place.
Popup {
    id: searchPage

    signal chosen(string book, string part, string section, string chapter, string slokano)

    objectName: "searchPage"
    // A raised panel in either theme (the page itself has the surface colour).
    Material.background: Theme.card
    parent: Overlay.overlay
    width: parent ? parent.width : 360
    height: parent ? parent.height : 640
    padding: 12
    modal: true
    focus: true
    onOpened: mobileSearch.focusField()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                FocusRing {}
                objectName: "searchClose"
                contentItem: IconGlyph { kind: "chevronLeft" }
                onClicked: searchPage.close()
            }
            Label {
                Layout.fillWidth: true
                text: "Search"
                font.pixelSize: 22
            }
        }
        SearchPanel {
            id: mobileSearch
            objectName: "searchPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onChosen: (book, part, section, chapter, slokano) =>
                      searchPage.chosen(book, part, section, chapter, slokano)
        }
    }
}
