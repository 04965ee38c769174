import QtQuick
import QtQuick.Controls
import Quilloras

// The books screen's way to the study (bookmarks, notes, history).
ToolButton {
    FocusRing {}
    objectName: "studyAction"
    width: 48
    height: 48
    Accessible.name: "Study"
    contentItem: IconGlyph {
        kind: "study"
        color: Theme.textPhone
    }
    onClicked: Router.push("/study")
}
