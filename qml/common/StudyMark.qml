import QtQuick
import Quilloras

// The small mark of a verse or word that has a bookmark or a note.
Rectangle {
    objectName: "studyMark"
    property bool marked: false
    visible: marked
    width: 8
    height: 8
    radius: 4
    color: Theme.studyMark
    border.width: 1
    border.color: Theme.card
}
