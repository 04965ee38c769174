import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The page of one dictionary entry: the word, the meaning in pieces of safe rich text (a list, so
// only the pieces in view are laid out however long the meaning is), "Show all" when the meaning
// is longer than its first part, and "Copy". `entry` is one map of DictionaryLookup.entries.
ListView {
    id: page

    property var entry: ({})
    property int entryIndex: 0
    signal linkClicked(string link)
    signal copyClicked()

    readonly property var modelData: entry
    readonly property int index: entryIndex
    property bool showAll: false
    readonly property var pieces: modelData.pieces ? modelData.pieces : []
    readonly property int firstPieces: modelData.firstPieces ? modelData.firstPieces : pieces.length
    readonly property int shownCount: showAll ? pieces.length : Math.min(pieces.length, firstPieces)
    objectName: "meaningPage" + index
    clip: true
    model: shownCount
    cacheBuffer: 600
    boundsBehavior: Flickable.StopAtBounds
    // A page longer than the view shows its scroll bar from the start.
    ScrollBar.vertical: ScrollBar {
        policy: page.contentHeight > page.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    header: Column {
        width: page.width
        TextEdit {
            objectName: "entryWord"
            x: 16
            width: parent.width - 32
            topPadding: 16
            text: Transliterator.display(page.modelData.decodedWord, UIStateProvider.script)
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            font.pixelSize: 28
            color: Material.foreground
        }
        Item { width: 1; height: 20 }
    }

    delegate: TextEdit {
        id: piece
        required property int index
        objectName: index === 0 ? "entryMeaning" : "entryMeaningPart"
        x: 16
        width: page.width - 32
        // Safe rich text made by the reader (only emphasis, breaks and checked links).
        text: "<div style=\"line-height:150%; white-space:pre-wrap\">"
              + Transliterator.display(page.pieces[index], UIStateProvider.script) + "</div>"
        textFormat: TextEdit.RichText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.pixelSize: 16
        color: Material.foreground
        onLinkActivated: link => page.linkClicked(link)
        HoverHandler {
            cursorShape: piece.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }

    footer: ColumnLayout {
        width: page.width
        spacing: 0
        Button {
            objectName: "showAll" + page.index
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: !page.showAll && page.shownCount < page.pieces.length
            text: "Show all (" + (page.pieces.length - page.shownCount) + " more parts)"
            flat: true
            onClicked: page.showAll = true
        }
        Item { implicitHeight: 12 }
        RaisedButton {
            FocusRing {}
            id: copyButton
            objectName: "copyButton" + page.index
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            text: "Copy"
            highlighted: true
            contentItem: Row {
                spacing: 8
                IconGlyph {
                    kind: "copy"
                    width: 18
                    height: 18
                    color: Theme.textOnPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: copyButton.text
                    color: Theme.textOnPrimary
                    font: copyButton.font
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: page.copyClicked()
        }
    }
}
