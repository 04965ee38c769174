import QtQuick
import Quilloras

// A side panel's caption written downwards, shown while the panel is collapsed. The text is made the
// first time it is shown, so a start with the panel open does not make it.
Item {
    id: caption

    property string text: ""
    property string captionName: "" // the object name of the text once it is made

    KeptLoader {
        width: caption.width
        source: Qt.resolvedUrl("VerticalTextDisplay.qml")
        onLoaded: {
            item.objectName = caption.captionName;
            item.text = Qt.binding(() => caption.text);
            item.width = Qt.binding(() => caption.width);
            item.availableHeight = Qt.binding(() => caption.height);
        }
    }
}
