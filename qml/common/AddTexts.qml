import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// "Add texts...": a file chooser for corpus files (CoNLL-U, TEI, plain text with verse numbers),
// then the import into the user's own library, off the interface thread, with its progress, a
// Cancel and its outcome. removeBook() asks before a book leaves the library.
Item {
    id: addTexts
    implicitWidth: addButton.implicitWidth
    implicitHeight: addButton.implicitHeight

    property bool compact: false

    function open() {
        chooser.open();
    }
    function removeBook(book) {
        removeDialog.book = book;
        removeDialog.open();
    }

    Button {
        id: addButton
        objectName: "addTextsButton"
        anchors.fill: parent
        flat: true
        enabled: !UserLibrary.isBusy
        text: addTexts.compact ? "+" : "Add texts..."
        Accessible.name: "Add texts to your library"
        ToolTip.visible: hovered
        ToolTip.text: "Import CoNLL-U, TEI or plain-text files into your library"
        onClicked: addTexts.open()
    }

    FileDialog {
        id: chooser
        objectName: "addTextsChooser"
        title: "Add texts to your library"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Corpus files (*.conllu *.conll *.xml *.tei *.txt)", "All files (*)"]
        onAccepted: {
            UserLibrary.addTexts(selectedFiles);
            progressDialog.open();
        }
    }

    Dialog {
        id: progressDialog
        objectName: "importProgress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(480, parent ? parent.width - 32 : 480)
        title: UserLibrary.isImporting ? "Adding texts to your library" : "Your library"
        closePolicy: UserLibrary.isBusy ? Popup.NoAutoClose : Popup.CloseOnEscape
        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            ProgressBar {
                objectName: "importProgressBar"
                Layout.fillWidth: true
                visible: UserLibrary.isImporting
                from: 0
                to: 1
                value: UserLibrary.progress
                indeterminate: UserLibrary.isImporting && UserLibrary.progress >= 1
            }
            Label {
                Layout.fillWidth: true
                visible: UserLibrary.isImporting
                text: UserLibrary.currentFile
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
            }
            Label {
                objectName: "importMessage"
                Layout.fillWidth: true
                visible: !UserLibrary.isBusy
                text: UserLibrary.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.maximumHeight: 160
                visible: !UserLibrary.isBusy && UserLibrary.problems.length > 0
                text: UserLibrary.problems.slice(0, 8).join("\n")
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.pixelSize: 12
                clip: true
            }
        }
        footer: DialogButtonBox {
            RaisedButton {
                objectName: "importCancel"
                text: UserLibrary.isBusy ? "Cancel" : "Close"
                enabled: !UserLibrary.isBusy || UserLibrary.isImporting
                onClicked: UserLibrary.isBusy ? UserLibrary.cancel() : progressDialog.close()
            }
        }
    }

    Dialog {
        id: removeDialog
        objectName: "removeBookDialog"
        property string book: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Remove from your library"
        Label {
            text: "Remove \u201C" + removeDialog.book + "\u201D from your library? Its files are deleted."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            UserLibrary.removeBook(book);
            progressDialog.open();
        }
    }
}
