import QtQuick
import QtQuick.Controls
import Quilloras.Core

// The location caption row: book, part, section and chapter as small grey captions.
// A level holding "null" (a book without that level) is left out; an empty level gives an
// empty caption. The row shows the location as of its last display() call, so each screen
// decides when its captions follow the location.
Row {
    id: names

    // The captions shown, in order (texts, possibly empty).
    property var captions: []

    // Reads the current location now and shows its captions.
    function display() {
        const texts = [CurrentLocation.currentBook];
        if (CurrentLocation.currentPart !== "null")
            texts.push(CurrentLocation.currentPart);
        if (CurrentLocation.currentSection !== "null")
            texts.push(CurrentLocation.currentSection);
        texts.push(CurrentLocation.currentChapter);
        captions = texts;
    }

    component CText: Item {
        id: caption
        required property string text
        implicitWidth: 10 + box.width
        implicitHeight: box.height
        Rectangle {
            id: box
            x: 10
            radius: 5
            color: "transparent"
            width: label.implicitWidth
            height: label.implicitHeight
            Label {
                id: label
                text: caption.text
                textFormat: Text.PlainText
                color: Qt.rgba(0, 0, 0, 0.54)
                font.pixelSize: 14
            }
        }
    }

    Item {
        width: 8
        height: 1
    }
    Repeater {
        model: names.captions
        delegate: CText {
            required property var modelData
            objectName: "locationCaption"
            text: modelData
        }
    }

    Component.onCompleted: display()
}
