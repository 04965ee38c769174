import QtQuick
import Quilloras
import QtQuick.Controls
import QtQuick.Layouts
import Quilloras.Core

pragma ComponentBehavior: Bound

// The location caption row: book, part, section and chapter as small grey captions, each cut
// with an ellipsis when the row is too narrow for all of them.
// A level holding "null" (a book without that level) is left out; an empty level gives an
// empty caption. The row shows the location as of its last display() call, so each screen
// decides when its captions follow the location.
RowLayout {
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

    spacing: 0

    component CText: Item {
        id: caption
        required property string text
        readonly property alias truncated: label.truncated
        // The text's measured width is fractional and the layout places whole pixels: the
        // caption asks for the next whole pixel up, so that a caption with room is never cut.
        implicitWidth: 10 + Math.ceil(label.implicitWidth)
        implicitHeight: label.implicitHeight
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        // Short captions keep their text; long ones give up the room.
        Layout.minimumWidth: Math.min(implicitWidth, 48)
        Rectangle {
            id: box
            x: 10
            radius: 5
            color: "transparent"
            width: Math.max(0, caption.width - 10)
            height: label.implicitHeight
            Label {
                id: label
                objectName: "captionText"
                width: box.width
                text: caption.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textMuted
                font.pixelSize: 14
            }
        }
    }

    Item {
        Layout.preferredWidth: 8
        Layout.preferredHeight: 1
    }
    Repeater {
        model: names.captions
        delegate: CText {
            required property var modelData
            objectName: "locationCaption"
            text: Transliterator.display(modelData, UIStateProvider.script)
        }
    }
    Item {
        Layout.fillWidth: true
    }

    Component.onCompleted: display()
}
