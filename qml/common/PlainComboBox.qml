import QtQuick
import QtQuick.Controls

// A combo box whose choices (book names, the words of a verse: text from content) are shown as
// plain text: markup in them reads as written and loads nothing.
ComboBox {
    id: box

    delegate: ItemDelegate {
        required property int index
        required property var modelData
        objectName: "choice" + index
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        contentItem: Label {
            objectName: "choiceText"
            text: modelData
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
