pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The book panel: the library as a tree of books, parts, sections and chapters. Opening a
// chapter records the location, loads its verses, opens the verse panel and collapses this one.
Pane {
    id: panel

    // isLeftCollapsed is written without an announcement, so the panel keeps its own copy and
    // refreshes it after every announcement of the UI state and after its own writes.
    property bool collapsed: false
    // The window's width in the pages' units (the pages are drawn at the text size).
    readonly property real windowWidth: Window.window ? Window.window.width / UIStateProvider.textScale : 1280
    readonly property alias treeModel: tree

    function refresh() { collapsed = UIStateProvider.isLeftCollapsed; }
    function toggleCollapsed() {
        UIStateProvider.isLeftCollapsed = !collapsed;
        refresh();
    }
    function openChapter(row) {
        const loc = tree.locationOf(row);
        if (loc.chapter === undefined)
            return;
        openLocation(loc.book, loc.part, loc.section, loc.chapter);
    }
    // Opens a chapter by its place (also for a search result): the steps of a tap in the tree.
    function openLocation(book, part, section, chapter) {
        CurrentLocation.currentBook = book;
        CurrentLocation.currentPart = part;
        CurrentLocation.currentSection = section;
        CurrentLocation.currentChapter = chapter;
        ShlokaProvider.loadShlokas(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                   CurrentLocation.currentSection, CurrentLocation.currentChapter);
        UIStateProvider.selectChapter(chapter);
        UIStateProvider.isRightCollapsed = false;
        UIStateProvider.isLeftCollapsed = true;
        refresh();
    }

    // 72 collapsed, a fifth of the window expanded; the layout gives the panel this width.
    property real shownWidth: collapsed ? 72 : 0.2 * windowWidth
    Behavior on shownWidth { NumberAnimation { duration: 200 } } // linear: the default easing
    padding: 0
    clip: true
    // A flat panel with an edge on its right (a raised one's shadow would be clipped away).
    background: Rectangle {
        color: panel.Material.backgroundColor
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.outline
        }
    }

    Component.onCompleted: refresh()
    Connections {
        target: UIStateProvider
        function onChanged() { panel.refresh() }
    }

    // The entries unfolded here are those the phone's book list had unfolded, and the other way.
    BookTreeModel {
        id: tree
        Component.onCompleted: unfoldedKeys = PlaceKeeper.unfoldedKeys
        onUnfoldedKeysChanged: PlaceKeeper.unfoldedKeys = unfoldedKeys
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.background: Theme.card
            Material.foreground: Theme.text
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: panel.collapsed ? 0 : 12
                Label {
                    objectName: "leftHeading"
                    visible: !panel.collapsed
                    Layout.fillWidth: true
                    text: "Quilloras Library"
                    font.bold: true
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AddTexts {
                    id: addTexts
                    visible: !panel.collapsed
                    compact: panel.width < 200
                }
                AppBarButton {
                    objectName: "leftCollapse"
                    foreground: Theme.icon
                    Accessible.name: panel.collapsed ? "Expand" : "Collapse"
                    Layout.alignment: panel.collapsed ? Qt.AlignHCenter : Qt.AlignRight
                    contentItem: IconGlyph { kind: panel.collapsed ? "chevronRight" : "chevronLeft" }
                    onClicked: panel.toggleCollapsed()
                }
            }
        }

        Item {
            objectName: "bookTree"
            visible: !panel.collapsed
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadStatus {
                name: "books"
                anchors.fill: parent
                loading: BookProvider.isLoading
                failed: BookProvider.hasError
                errorText: BookProvider.errorMessage
                onRetry: BookProvider.loadBooks()
            }
            Label {
                objectName: "noBooks"
                anchors.centerIn: parent
                visible: !BookProvider.isLoading && !BookProvider.hasError && !BookProvider.hasBooks
                text: "No books available"
            }

            ListView {
                id: treeList
                objectName: "bookTreeList"
                anchors.fill: parent
                visible: !BookProvider.isLoading && !BookProvider.hasError && BookProvider.hasBooks
                clip: true
                model: tree
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: entry
                    required property int index
                    required property string kind
                    required property int depth
                    required property string title
                    required property bool flat
                    required property bool expanded
                    required property string chapter
                    required property bool userBook
                    readonly property bool isChapter: kind === "chapter"
                    readonly property bool isGroup: kind === "book" || kind === "part" || kind === "section"
                    readonly property int indent: 12 + depth * 16
                    objectName: "treeRow_" + kind + "_" + title

                    width: ListView.view.width
                    height: isChapter ? chapterCard.height + 4
                          : isGroup ? groupTile.implicitHeight
                          : kind === "emptyParts" ? missing.implicitHeight + 16 : 0

                    ItemDelegate {
                        FocusRing {}

                        focusPolicy: Qt.StrongFocus // Tab reaches the row
                        id: groupTile
                        visible: entry.isGroup
                        width: parent.width
                        leftPadding: entry.indent
                        onClicked: tree.toggle(entry.index)
                        contentItem: RowLayout {
                            spacing: 12
                            IconGlyph { kind: entry.kind === "book" && entry.flat ? "book" : "library" }
                            Label {
                                objectName: "treeTitle"
                                Layout.fillWidth: true
                                text: Transliterator.display(entry.title, UIStateProvider.script)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            // A book of the user's own library: marked, and removable.
                            Label {
                                objectName: "userBookMark"
                                visible: entry.kind === "book" && entry.userBook
                                text: "Yours"
                                font.pixelSize: 11
                                color: Theme.textMuted
                            }
                            AppBarButton {
                                objectName: "removeUserBook"
                                visible: entry.kind === "book" && entry.userBook
                                foreground: Theme.icon
                                Accessible.name: "Remove from your library"
                                contentItem: IconGlyph { kind: "close" }
                                onClicked: addTexts.removeBook(entry.title)
                            }
                            IconGlyph { kind: entry.expanded ? "expandLess" : "expandMore" }
                        }
                    }

                    Label {
                        id: missing
                        visible: entry.kind === "emptyParts"
                        x: entry.indent
                        anchors.verticalCenter: parent.verticalCenter
                        text: "book is missing parts"
                    }

                    Pane {
                        id: chapterCard
                        visible: entry.isChapter
                        x: entry.indent
                        y: 2
                        width: parent.width - entry.indent - 8
                        padding: 0
                        Material.elevation: 1
                        readonly property bool chosen: UIStateProvider.hasSelectedChapter
                                                       && entry.chapter === UIStateProvider.selectedChapter
                        objectName: chosen ? "chosenChapter" : "chapterCard"
                        background: Rectangle {
                            radius: 4
                            color: chapterCard.chosen ? Theme.cardChosen : Theme.card
                            border.color: Theme.outline
                        }
                        ItemDelegate {
                            FocusRing {}
                            focusPolicy: Qt.StrongFocus // Tab reaches the row
                            width: parent.width
                            onClicked: panel.openChapter(entry.index)
                            contentItem: RowLayout {
                                spacing: 12
                                IconGlyph { kind: "openBook" }
                                Label {
                                    objectName: "treeTitle"
                                    Layout.fillWidth: true
                                    text: Transliterator.display(entry.title, UIStateProvider.script)
                                    textFormat: Text.PlainText
                                    horizontalAlignment: entry.flat ? Text.AlignHCenter : Text.AlignLeft
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }
        }

        // The rest of the height; the text shrinks to fit a short window.
        CollapsedCaption {
            visible: panel.collapsed
            Layout.fillWidth: true
            Layout.fillHeight: true
            captionName: "leftVertical"
            text: "BOOKS & CHAPTERS"
        }
    }
}
