import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Quilloras
import Quilloras.Core

// The sentence graph of the chosen verse: its words in prose order with the relations drawn as
// arcs above them. A long verse scrolls sideways; one that fits is centred. Clicking a word selects
// it everywhere (GraphProvider.selectedWord); hovering shows its analysis in context and meaning.
// The download button saves the graph as an SVG file.
Item {
    id: graphArea
    objectName: "graphDisplay"

    readonly property bool hasGraph: GraphProvider.hasRelations
    readonly property alias view: graphView
    readonly property alias flickable: flick
    readonly property alias exporter: graphExporter
    readonly property alias saveDialog: saveDialog
    readonly property alias replaceDialog: replaceDialog
    property string exportMessage: ""

    // Where the graph's corner lies in the scrolled content: centred while it fits.
    readonly property real _offsetX: Math.max(0, (flick.width - GraphProvider.graphWidth) / 2)
    readonly property real _offsetY: Math.max(0, (flick.height - GraphProvider.graphHeight) / 2)

    // The word drawn at a point of this item, or -1.
    function wordAt(x, y) {
        return GraphProvider.wordAt(x + flick.contentX - _offsetX, y + flick.contentY - _offsetY);
    }
    // The centre of a word's box in this item's coordinates.
    function wordCenter(word) {
        const box = GraphProvider.wordRect(word);
        return Qt.point(box.x + box.width / 2 + _offsetX - flick.contentX,
                        box.y + box.height / 2 + _offsetY - flick.contentY);
    }
    // Scrolls the selected word into view.
    function _showSelected() {
        const word = GraphProvider.selectedWord;
        if (word < 0)
            return;
        const box = GraphProvider.wordRect(word);
        const left = box.x + _offsetX - 24;
        const right = box.x + box.width + _offsetX + 24;
        if (left < flick.contentX)
            flick.contentX = Math.max(0, left);
        else if (right > flick.contentX + flick.width)
            flick.contentX = Math.min(flick.contentWidth - flick.width, right - flick.width);
    }
    function saveChosen(fileUrl, folder) {
        if (graphExporter.fileExists(fileUrl, folder)) {
            replaceDialog.fileUrl = fileUrl;
            replaceDialog.folder = folder;
            replaceDialog.open();
            return false;
        }
        return exportTo(fileUrl, folder);
    }
    function exportTo(fileUrl, folder) {
        if (graphExporter.exportTo(fileUrl, folder === undefined ? "" : folder, UIStateProvider.tableColorOpacity)) {
            exportMessage = "Saved to " + graphExporter.savedPath;
        } else {
            exportMessage = "The graph could not be saved: " + graphExporter.errorText;
        }
        exportToast.show(exportMessage);
        return graphExporter.errorText === "";
    }
    function openSaveDialog() {
        graphExporter.createFileName(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                     CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                     CurrentLocation.currentSlokaNo);
        saveDialog.selectedFile = graphExporter.suggestedFileUrl(saveDialog.currentFolder);
        saveDialog.open();
    }

    Connections {
        target: GraphProvider
        function onChanged() { graphArea._showSelected() }
    }

    GraphExporter {
        id: graphExporter
        provider: GraphProvider
    }

    Label {
        objectName: "noRelations"
        anchors.centerIn: parent
        visible: !graphArea.hasGraph
        text: GraphProvider.wordCount === 0 && AnalysisProvider.hasAnalysis && AnalysisProvider.analysis.length === 0
              ? "This verse has no analysis" : "No relations to draw for this verse"
    }

    // Painted under the scrolling surface, over the visible part only.
    GraphView {
        id: graphView
        objectName: "graphView"
        anchors.fill: flick
        visible: graphArea.hasGraph
        colorStrength: UIStateProvider.tableColorOpacity
        darkMode: UIStateProvider.darkMode
        hoveredWord: pointer.containsMouse
                     ? graphArea.wordAt(pointer.mouseX - flick.contentX, pointer.mouseY - flick.contentY) : -1
        originX: graphArea._offsetX - flick.contentX
        originY: graphArea._offsetY - flick.contentY
    }

    Flickable {
        id: flick
        objectName: "graphFlickable"
        anchors.fill: parent
        // Tab reaches the graph; Left/Right then move the selected word.
        activeFocusOnTab: true
        visible: graphArea.hasGraph
        contentWidth: Math.max(width, GraphProvider.graphWidth)
        contentHeight: Math.max(height, GraphProvider.graphHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        MouseArea {
            id: pointer
            objectName: "graphPointer"
            width: flick.contentWidth
            height: flick.contentHeight
            hoverEnabled: true
            cursorShape: graphView.hoveredWord >= 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: mouse => {
                const word = graphArea.wordAt(mouse.x - flick.contentX, mouse.y - flick.contentY);
                if (word >= 0)
                    GraphProvider.selectedWord = word;
            }
        }
        // The words with a note (or a lemma note shown everywhere), marked at their box's corner.
        Repeater {
            model: GraphProvider.wordCount
            StudyMark {
                required property int index
                objectName: "graphMark" + index
                readonly property rect box: (GraphProvider.graphWidth, GraphProvider.wordRect(index))
                x: box.x + box.width + graphArea._offsetX - width / 2
                y: box.y + graphArea._offsetY - height / 2
                marked: StudyProvider.marksRevision >= 0 && StudyProvider.isWordMarked(index)
            }
        }
    }

    FocusRing {
        objectName: "graphFocusRing"
        target: flick
    }

    ToolTip {
        id: hoverTip
        objectName: "graphTip"
        parent: graphArea
        visible: graphView.hoveredWord >= 0 && pointer.containsMouse
        delay: 300
        text: graphView.hoveredWord >= 0 ? GraphProvider.wordDetails(graphView.hoveredWord) : ""
        x: Math.min(Math.max(0, pointer.mouseX - flick.contentX + 12), graphArea.width - width)
        y: Math.min(pointer.mouseY - flick.contentY + 20, graphArea.height - height)
        contentItem: Label {
            text: hoverTip.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textOnPrimary
        }
        width: Math.min(implicitWidth, 420)
    }

    ToolButton {
        FocusRing {}
        objectName: "saveGraphButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        visible: graphArea.hasGraph
        contentItem: IconGlyph { kind: "download"; color: Theme.iconMuted }
        // Not over the dialog the button opens.
        ToolTip.visible: hovered && !saveDialog.visible && !replaceDialog.visible
        ToolTip.text: "Save graph as SVG"
        onClicked: graphArea.openSaveDialog()
    }

    Toast {
        id: exportToast
        duration: 4000
    }

    // The file dialog is drawn by the window, not by this view: it closes when the view goes (a
    // layout change, a page closed), so that none is left whose Save does nothing.
    Component.onDestruction: saveDialog.close()
    FileDialog {
        id: saveDialog
        title: "Save graph as SVG"
        fileMode: FileDialog.SaveFile
        nameFilters: ["SVG image (*.svg)"]
        // No defaultSuffix: the exporter gives a name without an extension ".svg" itself.
        acceptLabel: "Save"
        currentFolder: graphExporter.saveFolder()
        onAccepted: graphArea.saveChosen(selectedFile, currentFolder)
    }
    DialogDim { shown: saveDialog.visible }
    Dialog {
        id: replaceDialog
        objectName: "graphReplaceDialog"
        // A raised panel in either theme (the page itself has the surface colour).
        Material.background: Theme.card
        property url fileUrl
        property url folder
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(480, parent ? parent.width - 32 : 480)
        title: "Replace the file?"
        Label {
            objectName: "graphReplaceText"
            text: graphExporter.localPathOf(replaceDialog.fileUrl, replaceDialog.folder) + " already exists. Replace it?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: replaceDialog.availableWidth
        }
        footer: DialogButtonBox {
            Button {
                FocusRing {}
                objectName: "graphReplaceButton"
                text: "Replace"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                FocusRing {}
                text: "Cancel"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onAccepted: graphArea.exportTo(fileUrl, folder)
    }
}
