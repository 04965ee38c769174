pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras.Core
import Quilloras

// The first mobile screen: the library as a tree of books, parts, sections and chapters.
// Opening a chapter records the location, starts its verse load and shows the verses screen.
Page {
    id: screen
    objectName: "booksScreen"

    readonly property bool _hasError: BookProvider.hasError
    readonly property bool _hasBooks: BookProvider.hasBooks

    // Unfolded entries by their path of names, shared with the desktop's book panel, so that a
    // change of layout keeps them.
    function _isExpanded(key) {
        return PlaceKeeper.isUnfolded(key);
    }
    function _toggle(key) {
        PlaceKeeper.toggle(key);
    }
    // The names of the entries up to `index` in `list` (read with `nameOf`).
    function _namesUpTo(list, index, nameOf) {
        return list.slice(0, index + 1).map(nameOf);
    }

    // A book whose only part is unnamed and holds one unnamed section shows its chapters directly.
    function _isFlattened(book) {
        const parts = book.part1 || [];
        if (parts.length !== 1 || (parts[0].part || "") !== "")
            return false;
        const groups = parts[0].part2 || [];
        return groups.length === 1 && (groups[0].part || "") === "";
    }

    function _openChapter(book, part, section, chapter) {
        CurrentLocation.currentBook = book;
        CurrentLocation.currentPart = part;
        CurrentLocation.currentSection = section;
        CurrentLocation.currentChapter = chapter;
        ShlokaProvider.loadShlokas(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                   CurrentLocation.currentSection, CurrentLocation.currentChapter);
        UIStateProvider.selectChapter(chapter);
        UIStateProvider.isRightCollapsed = false;
        UIStateProvider.isLeftCollapsed = true; // a direct write: announces nothing
        Router.push("/slokams");
    }

    // The search, over the whole screen: made the first time it is opened, then kept.
    MadeOnFirstUse {
        id: search
        source: Qt.resolvedUrl("SearchPage.qml")
        host: screen
        onMade: page => page.chosen.connect(screen._openSearchResult)
    }
    function openSearch() {
        const page = search.get();
        if (page)
            page.open();
        return page;
    }

    // A search result: its chapter opened as a tap on its card does, then its verse chosen as the
    // verses screen does.
    function _openSearchResult(book, part, section, chapter, slokano) {
        if (search.object)
            search.object.close();
        _openChapter(book, part, section, chapter);
        CurrentLocation.currentSlokaNo = slokano;
        AnalysisProvider.loadAnalysis(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                      CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                      CurrentLocation.currentSlokaNo);
        UIStateProvider.selectSloka(slokano);
        Router.push("/analysis");
    }

    header: MobileAppBar {
        id: appBar
        leadingIcon: "bookOutlined"
        leadingName: "booksIconButton"
        trailingIcon: "search"
        trailingName: "searchAction"
        actionText: "Books"
        displayMenu: true
        onLeadingClicked: {}
        onTrailingClicked: screen.openSearch()
        // (Made from its file: a component written here would be bound to this screen's context.)
        trailing: Qt.createComponent(Qt.resolvedUrl("StudyAction.qml"))
    }

    // The whole screen follows the UI state: its captions are read anew at each announcement.
    Connections {
        target: UIStateProvider
        function onChanged() {
            appBar.captions.display();
        }
    }

    FirstFrame {
        // After the first frame: the book list is asked for once per screen.
        onDrawn: BookProvider.loadBooks()
    }

    component ChapterCard: MobileCard {
        id: card
        required property string chapter
        property real indent: 0
        signal opened

        x: indent
        width: parent.width - indent
        height: delegate.height
        radius: 15
        readonly property bool chosen: UIStateProvider.hasSelectedChapter && card.chapter === UIStateProvider.selectedChapter
        color: chosen ? Theme.cardChosenSoft : Theme.card

        ItemDelegate {
            FocusRing {}

            focusPolicy: Qt.StrongFocus // Tab reaches the row
            id: delegate
            objectName: "chapterCard"
            property string chapterText: card.chapter
            width: card.width
            height: Math.max(48, implicitHeight)
            highlighted: card.chosen
            Material.accent: Material.Amber
            background: Rectangle {
                radius: 15
                color: delegate.down ? Theme.pressTint
                     : delegate.hovered ? Theme.hoverTint : "transparent"
            }
            contentItem: RowLayout {
                spacing: 16
                MobileIcon {
                    name: "bookOutlined"
                }
                Label {
                    objectName: "chapterTitle"
                    Layout.fillWidth: true
                    text: Transliterator.display(card.chapter, UIStateProvider.script)
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    color: Theme.textPhone
                }
            }
            onClicked: card.opened()
        }
    }

    component EmptyLine: Label {
        property real indent: 0
        x: indent + 16
        width: parent.width - x
        height: 40
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: Theme.textVariant
    }

    // The user's own library: texts are added here, below the books.
    AddTexts {
        id: addTexts
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
    }

    MobilePanel {
        anchors.fill: parent
        anchors.margins: 12
        anchors.bottomMargin: addTexts.height + 16

        // The content area follows the book holder.
        Item {
            anchors.fill: parent

            BusyIndicator {
                objectName: "booksSpinner"
                anchors.centerIn: parent
                visible: BookProvider.isLoading
                running: visible
            }
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 12
                visible: !BookProvider.isLoading && (screen._hasError || !screen._hasBooks)
                Label {
                    objectName: "booksMessage"
                    width: parent.width
                    text: screen._hasError ? BookProvider.errorMessage : "No books available"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    color: Theme.textPhone
                }
                RaisedButton {
                    FocusRing {}
                    objectName: "booksRetry"
                    visible: screen._hasError
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Try again"
                    onClicked: BookProvider.loadBooks()
                }
            }
            ListView {
                id: bookList
                objectName: "bookList"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                visible: !BookProvider.isLoading && !screen._hasError && screen._hasBooks
                // Kept while a screen covers this one, so the place in the list stays.
                model: BookProvider.books
                ScrollBar.vertical: ScrollBar {}

                // One of three forms per book; the other two stay hidden and empty.
                delegate: Column {
                    id: bookEntry
                    required property var modelData
                    required property int index
                    readonly property string key: PlaceKeeper.entryKey("", "book", screen._namesUpTo(
                                                      BookProvider.books, index, b => b.book))
                    readonly property string form: (modelData.part1 || []).length === 0 ? "withoutParts"
                                                  : screen._isFlattened(modelData) ? "flattened" : "nested"
                    width: ListView.view.width

                    // A book of the user's own library: marked, and removable.
                    RowLayout {
                        objectName: "userBookRow"
                        visible: bookEntry.modelData.user === true
                        width: bookEntry.width
                        Label {
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            text: "Yours: " + Transliterator.display(bookEntry.modelData.book, UIStateProvider.script)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: Theme.textVariant
                        }
                        Button {
                            objectName: "removeUserBook"
                            flat: true
                            text: "Remove"
                            onClicked: addTexts.removeBook(bookEntry.modelData.book)
                        }
                    }

                    ItemDelegate {
                        FocusRing {}

                        focusPolicy: Qt.StrongFocus // Tab reaches the row
                        objectName: "bookWithoutParts"
                        visible: bookEntry.form === "withoutParts"
                        width: bookEntry.width
                        height: Math.max(56, implicitHeight)
                        hoverEnabled: false
                        down: false
                        contentItem: RowLayout {
                            spacing: 16
                            MobileIcon {
                                name: "book"
                            }
                            ColumnLayout {
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: Transliterator.display(bookEntry.modelData.book, UIStateProvider.script)
                                    textFormat: Text.PlainText
                                    font.pixelSize: 16
                                    wrapMode: Text.Wrap
                                    color: Theme.textPhone
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: "No parts available for this book."
                                    font.pixelSize: 14
                                    wrapMode: Text.Wrap
                                    color: Theme.textVariant
                                }
                            }
                        }
                    }

                    ExpandableEntry {
                        id: flatEntry
                        visible: bookEntry.form === "flattened"
                        readonly property var chapters: bookEntry.form === "flattened"
                                                  ? bookEntry.modelData.part1[0].part2[0].chapters || [] : []
                        objectName: "bookEntry"
                        iconName: "book"
                        title: Transliterator.display(bookEntry.modelData.book, UIStateProvider.script)
                        bold: true
                        expanded: screen._isExpanded(bookEntry.key)
                        onToggled: screen._toggle(bookEntry.key)

                        Repeater {
                            model: flatEntry.expanded ? flatEntry.chapters : []
                            delegate: Item {
                                id: flatChapter
                                required property var modelData
                                width: flatEntry.width
                                height: flatCard.height + 6
                                ChapterCard {
                                    id: flatCard
                                    y: 3
                                    chapter: flatChapter.modelData
                                    onOpened: screen._openChapter(bookEntry.modelData.book, "null", "null",
                                                                  flatChapter.modelData)
                                }
                            }
                        }
                        EmptyLine {
                            visible: flatEntry.chapters.length === 0
                            text: "No chapters available."
                        }
                    }

                    ExpandableEntry {
                        id: nestedEntry
                        visible: bookEntry.form === "nested"
                        objectName: "bookEntry"
                        iconName: "book"
                        title: Transliterator.display(bookEntry.modelData.book, UIStateProvider.script)
                        bold: true
                        expanded: screen._isExpanded(bookEntry.key)
                        onToggled: screen._toggle(bookEntry.key)

                        Repeater {
                            model: bookEntry.form === "nested" && nestedEntry.expanded ? bookEntry.modelData.part1 : []
                            delegate: ExpandableEntry {
                                id: partEntry
                                required property var modelData
                                required property int index
                                readonly property string key: PlaceKeeper.entryKey(bookEntry.key, "part", screen._namesUpTo(
                                                                  bookEntry.modelData.part1, index, p => p.part || ""))
                                readonly property var groups: modelData.part2 || []
                                objectName: "partEntry"
                                x: 16
                                width: nestedEntry.width - 16
                                iconName: "menuBook"
                                title: (modelData.part || "") !== "" ? Transliterator.display(modelData.part, UIStateProvider.script) : "Unnamed Part"
                                expanded: screen._isExpanded(key)
                                onToggled: screen._toggle(key)

                                EmptyLine {
                                    visible: partEntry.groups.length === 0
                                    text: "No sections available."
                                }
                                Repeater {
                                    model: partEntry.expanded ? partEntry.groups : []
                                    delegate: ExpandableEntry {
                                        id: sectionEntry
                                        required property var modelData
                                        required property int index
                                        readonly property string key: PlaceKeeper.entryKey(partEntry.key, "section", screen._namesUpTo(
                                                                          partEntry.groups, index, g => g.part || ""))
                                        readonly property var chapters: modelData.chapters || []
                                        objectName: "sectionEntry"
                                        x: 16
                                        width: partEntry.width - 16
                                        iconName: "bookOutlined"
                                        title: (modelData.part || "") !== "" ? Transliterator.display(modelData.part, UIStateProvider.script) : "Unnamed Section"
                                        expanded: screen._isExpanded(key)
                                        onToggled: screen._toggle(key)

                                        EmptyLine {
                                            visible: sectionEntry.chapters.length === 0
                                            text: "No chapters available."
                                        }
                                        Repeater {
                                            model: sectionEntry.expanded ? sectionEntry.chapters : []
                                            delegate: Item {
                                                id: nestedChapter
                                                required property var modelData
                                                width: sectionEntry.width
                                                height: chapterCard.height + 6
                                                ChapterCard {
                                                    id: chapterCard
                                                    y: 3
                                                    chapter: nestedChapter.modelData
                                                    onOpened: screen._openChapter(bookEntry.modelData.book,
                                                                                  partEntry.modelData.part || "",
                                                                                  sectionEntry.modelData.part || "",
                                                                                  nestedChapter.modelData)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
