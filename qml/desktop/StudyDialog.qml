import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras
import Quilloras.Core

// The study panel of the desktop: bookmarks, notes and history over the workspace. Choosing an
// item opens its verse and closes the panel.
Dialog {
    id: panel
    objectName: "studyDialog"

    signal chosen(string book, string part, string section, string chapter, string slokano)
    readonly property alias view: view

    Material.background: Theme.card
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(720, parent ? parent.width - 32 : 720)
    height: parent ? parent.height - 48 : 600
    title: "Study"
    padding: 8
    onAboutToShow: view.refresh()

    StudyView {
        id: view
        anchors.fill: parent
        Material.background: Theme.card
        onChosen: (book, part, section, chapter, slokano) => {
            panel.close();
            panel.chosen(book, part, section, chapter, slokano);
        }
    }

    footer: DialogButtonBox {
        Button {
            FocusRing {}
            objectName: "closeStudy"
            text: "Close"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
