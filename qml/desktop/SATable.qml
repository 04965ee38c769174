pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtCore
import Quilloras
import Quilloras.Core

// The word-analysis table: the verse header above a grid of one row per visible attribute and
// one column per word, with a download button that saves the table as a workbook.
ColumnLayout {
    id: saTable

    readonly property alias source: tableSource
    readonly property alias exporter: tableExporter
    readonly property alias grid: grid
    readonly property int headingHeight: 56
    readonly property int rowHeight: 49
    property string exportMessage: ""

    spacing: 0

    function createXLSXFileName() {
        tableExporter.createXLSXFileName(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                         CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                         CurrentLocation.currentSlokaNo);
    }
    function _refreshFileName() {
        if (!ShlokaProvider.isLoading && !AnalysisProvider.isLoading)
            createXLSXFileName();
    }
    // The dialog's component is made at the first lookup, not with the table. The dialog belongs to
    // the table: it is shown over the window, and goes when the table goes (a layout change).
    property Component _dictionaryDialog: null
    function openDictionary(word) {
        if (!_dictionaryDialog)
            _dictionaryDialog = Qt.createComponent(Qt.resolvedUrl("DictionaryDialog.qml"));
        const dialog = _dictionaryDialog.createObject(saTable, { word: word });
        dialog.open();
        return dialog;
    }
    // The save dialog, proposing the file name made from the current location.
    function openSaveDialog() {
        saveDialog.selectedFile = tableExporter.suggestedFileUrl(saveDialog.currentFolder);
        saveDialog.open();
    }
    // Ctrl+S saves the table shown (the one visible table of the window).
    Shortcut {
        sequence: StandardKey.Save
        enabled: saTable.visible && tableSource.wordCount > 0
        onActivated: saTable.openSaveDialog()
    }
    // The save dialog's choice: ask first when the file is there already.
    function saveChosen(fileUrl, folder) {
        if (tableExporter.fileExists(fileUrl, folder)) {
            replaceDialog.fileUrl = fileUrl;
            replaceDialog.folder = folder;
            replaceDialog.open();
            return false;
        }
        return exportTo(fileUrl, folder);
    }
    function exportTo(fileUrl, folder) {
        if (tableExporter.exportTo(fileUrl, folder === undefined ? "" : folder)) {
            exportMessage = "Saved to " + tableExporter.savedPath;
            _showMessage(exportMessage);
            return true;
        }
        if (tableExporter.errorText !== "") {
            exportMessage = "The table could not be saved: " + tableExporter.errorText;
            _showMessage(exportMessage);
        }
        return false;
    }
    // At the bottom of the window, under the graph, not over the table's rows.
    function _showMessage(text) {
        const w = saTable.Window.window;
        if (w && typeof w.showToast === "function")
            w.showToast(text, 4000);
        else
            exportToast.show(text);
    }

    // A new verse refills the cells the grid has, and the grid asks for their widths again.
    SADataSource {
        id: tableSource
    }
    TableExporter {
        id: tableExporter
        source: tableSource
    }
    readonly property alias saveDialog: saveDialog
    readonly property alias replaceDialog: replaceDialog
    // The file dialog is drawn by the window, not by the table: it closes when the table goes (a
    // layout change), so that none is left whose Save does nothing.
    Component.onDestruction: saveDialog.close()
    FileDialog {
        id: saveDialog
        title: "Download table as Excel"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Excel workbook (*.xlsx)"]
        // No defaultSuffix: the dialog would add it inside a typed name that holds "#"; the exporter
        // gives a name without an extension ".xlsx" itself.
        acceptLabel: "Save"
        currentFolder: tableExporter.saveFolder()
        onAccepted: saTable.saveChosen(selectedFile, currentFolder)
    }
    DialogDim { shown: saveDialog.visible }
    // A file that exists already is replaced only when the user says so.
    Dialog {
        id: replaceDialog
        objectName: "replaceDialog"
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
            objectName: "replaceText"
            text: tableExporter.localPathOf(replaceDialog.fileUrl, replaceDialog.folder) + " already exists. Replace it?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: replaceDialog.availableWidth
        }
        footer: DialogButtonBox {
            Button {
                FocusRing {}
                objectName: "replaceButton"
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
        onAccepted: saTable.exportTo(fileUrl, folder)
    }
    Connections {
        target: CurrentLocation
        function onChanged() { saTable._refreshFileName() }
    }
    Connections {
        target: ShlokaProvider
        function onChanged() { saTable._refreshFileName() }
    }
    Connections {
        target: AnalysisProvider
        function onChanged() { saTable._refreshFileName() }
    }
    // The word selected here or in the graph: its column is scrolled into view.
    Connections {
        target: GraphProvider
        function onChanged() {
            if (GraphProvider.selectedWord >= 0 && GraphProvider.selectedWord + 1 < grid.columns)
                grid.positionViewAtColumn(GraphProvider.selectedWord + 1, TableView.Contain);
        }
    }
    // New texts (a verse, a script, a text size): the grid reads the new widths, and shows the first
    // words with the row labels.
    property bool _toStart: false
    // A table made ahead of its first verse is first laid out when it is first shown: laid out
    // before, at the size it has while hidden (the split lays out only what it shows), its cells
    // would be made for that size and then made again. Once shown, a hidden table keeps its size.
    property bool _shown: false
    onVisibleChanged: {
        if (visible && !_shown)
            Qt.callLater(saTable._relayout);
    }
    function _relayout() {
        if (!_shown && !visible)
            return;
        _shown = true;
        grid.forceLayout();
        if (_toStart) {
            _toStart = false;
            grid.contentX = 0;
        }
    }
    Connections {
        target: tableSource
        function onRebuilt() { Qt.callLater(saTable._relayout) }
    }
    Connections {
        target: AnalysisProvider
        function onAnalysisChanged() { saTable._toStart = true }
    }
    Connections {
        target: UIStateProvider
        function onScriptChanged() { saTable._toStart = true }
        function onTextScaleChanged() {
            saTable._toStart = true;
            Qt.callLater(saTable._relayout);
        }
    }
    Component.onCompleted: {
        tableSource.follow(AnalysisProvider, UIStateProvider);
        _refreshFileName();
    }

    SlokamHeader {
        objectName: "slokamHeader"
        Layout.fillWidth: true
    }

    Pane {
        id: card
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 4
        padding: 0
        Material.elevation: 1
        background: Rectangle {
            radius: 8
            color: Theme.card
            border.color: Theme.outlineStrong
        }

        Item {
            anchors.fill: parent
            anchors.margins: 1
            clip: true

            HorizontalHeaderView {
                id: header
                objectName: "tableHeader"
                anchors.left: parent.left
                anchors.right: grid.right
                anchors.top: parent.top
                syncView: grid
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                delegate: Rectangle {
                    id: headCell
                    required property int column
                    required property string display // the word's heading
                    implicitHeight: saTable.headingHeight
                    implicitWidth: tableSource.columnWidth(column)
                    color: column > 0 && column - 1 === GraphProvider.selectedWord ? Theme.selectionHeading : Theme.headerCell
                    TapHandler { onTapped: if (headCell.column > 0) GraphProvider.selectedWord = headCell.column - 1 }
                    border.width: 0
                    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Theme.headerLine }
                    // A note on the word (or on its lemma, shown wherever it appears).
                    StudyMark {
                        objectName: "wordMark" + (headCell.column - 1)
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 4
                        z: 1
                        marked: headCell.column > 0 && StudyProvider.marksRevision >= 0
                                && StudyProvider.isWordMarked(headCell.column - 1)
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.headerLine }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        anchors.rightMargin: 8
                        spacing: 0
                        // Made in the first column's heading only. A loader, not a repeater: the row's
                        // own children stay the same while a heading the grid reuses changes column, so
                        // the layout never holds a button that is being destroyed.
                        Loader {
                            id: downloadSlot
                            active: headCell.column === 0
                            visible: active
                            Layout.preferredWidth: 40
                            source: "TableDownloadButton.qml"
                            onLoaded: item.clicked.connect(saTable.openSaveDialog)
                            Binding {
                                target: downloadSlot.item
                                when: downloadSlot.item !== null
                                property: "dialogShowing"
                                value: saveDialog.visible || replaceDialog.visible
                            }
                        }
                        Label {
                            objectName: "heading" + headCell.column
                            Layout.fillWidth: true
                            text: headCell.display
                            textFormat: Text.PlainText
                            color: Theme.textOnAppBar
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }

            FocusRing {
                objectName: "tableFocusRing"
                target: grid
                radius: 8
            }

            Toast {
                id: exportToast
                duration: 4000
            }

            TableView {
                id: grid
                objectName: "analysisGrid"
                anchors.left: parent.left
                // The vertical scroll bar stands beside the last column, not over it.
                anchors.right: verticalBar.visible ? verticalBar.left : parent.right
                anchors.top: header.bottom
                // The horizontal scroll bar sits below the last row, not over it.
                anchors.bottom: horizontalBar.visible ? horizontalBar.top : parent.bottom
                model: tableSource
                clip: true
                // Tab reaches the table; Left/Right then move the selected word, whose column is
                // framed in the focus colour.
                activeFocusOnTab: true
                boundsBehavior: Flickable.StopAtBounds
                columnSpacing: 0
                rowSpacing: 0
                columnWidthProvider: function (column) { return tableSource.columnWidth(column); }
                rowHeightProvider: function (row) { return saTable.rowHeight; }
                ScrollBar.horizontal: ScrollBar {
                    id: horizontalBar
                    objectName: "horizontalBar"
                    parent: grid.parent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    policy: ScrollBar.AsNeeded
                    visible: grid.contentWidth > grid.width
                }
                ScrollBar.vertical: ScrollBar {
                    id: verticalBar
                    objectName: "verticalBar"
                    parent: grid.parent
                    anchors.top: grid.top
                    anchors.right: parent.right
                    anchors.bottom: grid.bottom
                    policy: ScrollBar.AsNeeded
                    visible: grid.contentHeight > grid.height
                }

                delegate: Rectangle {
                    id: cell
                    required property int row
                    required property int column
                    required property var model
                    readonly property string display: model.display !== undefined ? model.display : ""
                    readonly property bool isRowLabel: !!model.isRowLabel
                    readonly property bool isLink: !!model.isLink
                    readonly property string linkHead: model.linkHead !== undefined ? model.linkHead : ""
                    readonly property string linkRest: model.linkRest !== undefined ? model.linkRest : ""
                    // The word as stored: the dictionary is asked in Devanagari whatever the script.
                    readonly property string lookupWord: model.lookupWord !== undefined ? model.lookupWord : ""
                    readonly property color cellColor: model.background !== undefined ? model.background : "transparent"
                    implicitHeight: saTable.rowHeight
                    color: isRowLabel ? Theme.surfaceVariant : cellColor
                    clip: true
                    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Theme.outline }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }

                    // Selecting a word here selects it in the graph too.
                    TapHandler { onTapped: if (!cell.isRowLabel) GraphProvider.selectedWord = cell.column - 1 }
                    Rectangle {
                        objectName: "selectedWordMark"
                        anchors.fill: parent
                        visible: !cell.isRowLabel && cell.column - 1 === GraphProvider.selectedWord
                        color: Theme.selectionFill
                        border.color: grid.activeFocus ? Theme.focusRing : Theme.selection
                        border.width: grid.activeFocus ? 2 : 1
                    }

                    Label {
                        objectName: "cellText"
                        visible: !cell.isLink
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        text: cell.isLink ? "" : cell.display
                        textFormat: Text.PlainText
                        font.bold: cell.isRowLabel
                        font.weight: cell.isRowLabel ? Font.Bold : Font.Normal
                        horizontalAlignment: cell.isRowLabel ? Text.AlignLeft : Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                    }

                    // The dictionary link of a word of "morph_in_context", made only in such cells (a
                    // cell the grid reuses is mostly given the same place again, so it stays made).
                    Repeater {
                        model: cell.isLink ? 1 : 0
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 4
                            anchors.rightMargin: 4
                            spacing: 2
                            Item { Layout.fillWidth: restLabel.text === "" }
                            AbstractButton {
                                FocusRing {}
                                id: headLink
                                objectName: "dictionaryLink"
                                Layout.maximumWidth: cell.width - 8
                                padding: 4
                                hoverEnabled: true
                                contentItem: Label {
                                    id: headText
                                    objectName: "linkHeadText"
                                    text: cell.linkHead
                                    textFormat: Text.PlainText
                                    color: headLink.hovered ? Theme.linkHovered : Theme.link
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignHCenter
                                    // Underlined below the whole line, so that the marks under the
                                    // letters (the dots of IAST, the vowel signs of Devanagari) stay clear.
                                    LinkUnderline { label: headText }
                                }
                                onClicked: saTable.openDictionary(cell.lookupWord)
                            }
                            Label {
                                id: restLabel
                                objectName: "linkRestText"
                                Layout.fillWidth: text !== ""
                                visible: text !== ""
                                text: cell.linkRest
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                            }
                            Item { Layout.fillWidth: restLabel.text === "" }
                        }
                    }
                }
            }
        }
    }

}
