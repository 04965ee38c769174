import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras.Core
import Quilloras

// The chosen verse's lines above two pages, reached by swiping or by the bottom navigation:
// the word analysis viewer and the graph area.
Page {
    id: screen
    objectName: "analysisScreen"

    // The page last shown (kept across a change of layout).
    property int selectedTabIndex: PlaceKeeper.analysisPage
    onSelectedTabIndexChanged: PlaceKeeper.analysisPage = selectedTabIndex
    readonly property bool _loading: ShlokaProvider.isLoading || AnalysisProvider.isLoading
    // The held analysis belongs to the verse chosen now (same book, part, section, chapter, verse);
    // another verse's analysis is never shown as this one's.
    readonly property bool _heldIsChosen: {
        const held = AnalysisProvider.analysisFor;
        const chosen = [CurrentLocation.currentBook, CurrentLocation.currentPart, CurrentLocation.currentSection,
                        CurrentLocation.currentChapter, CurrentLocation.currentSlokaNo];
        if (!UIStateProvider.hasSelectedSlokaNo || !AnalysisProvider.hasAnalysis || held.length !== chosen.length)
            return false;
        return chosen.every((value, i) => held[i] === value);
    }
    readonly property bool _failed: UIStateProvider.hasSelectedSlokaNo && AnalysisProvider.analysisError !== ""
    readonly property var _verseLines: {
        ShlokaProvider.hasShlokas; // follow the verse holder (its notice, without copying the list)
        return ShlokaProvider.spartsOf(CurrentLocation.currentSlokaNo);
    }

    function onTabTapped(index) {
        selectedTabIndex = index;
        // Jump without the page animation.
        const view = pages.contentItem;
        const duration = view.highlightMoveDuration;
        view.highlightMoveDuration = 0;
        pages.setCurrentIndex(index);
        view.positionViewAtIndex(index, ListView.Beginning);
        view.highlightMoveDuration = duration;
    }

    function _goBack() {
        if (Router.stack.length > 1)
            Router.pop();
        else
            Router.go("/books");
    }

    header: MobileAppBar {
        id: appBar
        leadingIcon: "arrowBack"
        leadingName: "backButton"
        actionText: "Analysis"
        actionColor: Theme.textMuted
        onLeadingClicked: screen._goBack()
        trailing: Component {
            Row {
                ToolButton {
                    FocusRing {}
                    objectName: "bookmarkButton"
                    width: 48
                    height: 48
                    enabled: UIStateProvider.hasSelectedSlokaNo
                    Accessible.name: StudyProvider.verseBookmarked ? "Remove the bookmark" : "Bookmark this verse"
                    contentItem: IconGlyph {
                        kind: StudyProvider.verseBookmarked ? "bookmarked" : "bookmark"
                        color: StudyProvider.verseBookmarked ? Theme.studyMark : Theme.textPhone
                    }
                    onClicked: StudyProvider.toggleBookmark("")
                }
                ToolButton {
                    FocusRing {}
                    objectName: "noteButton"
                    width: 48
                    height: 48
                    enabled: UIStateProvider.hasSelectedSlokaNo
                    Accessible.name: "Notes"
                    contentItem: IconGlyph {
                        kind: "note"
                        color: StudyProvider.verseNotes.length > 0 ? Theme.studyMark : Theme.textPhone
                    }
                    onClicked: {
                        const w = screen.Window.window;
                        if (w && typeof w.openNoteEditor === "function")
                            w.openNoteEditor(GraphProvider.selectedWord);
                    }
                }
            }
        }
    }

    // The screen follows the verse and analysis holders; its captions are read at each of
    // their announcements.
    Connections {
        target: ShlokaProvider
        function onChanged() {
            appBar.captions.display();
        }
    }
    Connections {
        target: AnalysisProvider
        function onChanged() {
            appBar.captions.display();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredHeight: verseTile.unfolded ? 20 : 4
        }
        // The verse: its lines and "Copy reference". On a short screen it starts folded to its
        // first line, so that the word's analysis gets the room; a tap unfolds it.
        ItemDelegate {
            id: verseTile
            objectName: "verseTile"
            Layout.fillWidth: true
            property bool unfolded: screen.height >= 700
            topPadding: 4
            bottomPadding: 4
            leftPadding: 12
            rightPadding: 4
            visible: screen._verseLines.length > 0
            Accessible.name: unfolded ? "Fold the verse" : "Unfold the verse"
            onClicked: unfolded = !unfolded
            contentItem: RowLayout {
                spacing: 4
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: screen._verseLines
                        delegate: Label {
                            required property var modelData
                            required property int index
                            objectName: "verseLine"
                            visible: verseTile.unfolded || index === 0
                            width: parent.width
                            text: Transliterator.display(modelData, UIStateProvider.script)
                                  + (!verseTile.unfolded && screen._verseLines.length > 1 ? " …" : "")
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: verseTile.unfolded ? Text.Wrap : Text.NoWrap
                            elide: Text.ElideRight
                            maximumLineCount: verseTile.unfolded ? 1000 : 1
                            color: Theme.textStrong
                            font.pixelSize: 16
                            font.weight: Font.Medium
                        }
                    }
                }
                IconGlyph {
                    objectName: "verseFold"
                    Layout.alignment: Qt.AlignVCenter
                    kind: verseTile.unfolded ? "expandLess" : "expandMore"
                }
            }
        }
        MetreLine {
            id: metreLine
            // Folds with the verse.
            visible: verseTile.unfolded && metreLine.summary !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            lines: screen._verseLines
        }
        ToolButton {
            FocusRing {}
            objectName: "copyReference"
            // Also for a verse without lines: the reference alone is copied.
            visible: UIStateProvider.hasSelectedSlokaNo && (verseTile.unfolded || screen._verseLines.length === 0)
            Layout.alignment: Qt.AlignHCenter
            text: "Copy reference"
            font.capitalization: Font.MixedCase
            onClicked: {
                const text = VerseReference.text(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                                 CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                                 CurrentLocation.currentSlokaNo, screen._verseLines,
                                                 UIStateProvider.script);
                const w = screen.Window.window;
                if (VerseReference.copy(text) && w && typeof w.showToast === "function")
                    w.showToast("Reference copied", 3000);
            }
        }
        MobilePanel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            radius: 16

            SwipeView {
                id: pages
                objectName: "analysisPages"
                anchors.fill: parent
                clip: true
                currentIndex: screen.selectedTabIndex
                // A swipe that starts on the word chips moves the chips, not the pages.
                interactive: !(viewerPage.item && viewerPage.item.stripHeld)
                onCurrentIndexChanged: screen.selectedTabIndex = currentIndex

                Loader {
                    id: viewerPage
                    objectName: "viewerPage"
                    FocusRing { radius: 14 }
                    sourceComponent: screen._loading ? pageSpinner
                                   : screen._heldIsChosen ? (AnalysisProvider.analysis.length === 0 ? verseWordsComponent
                                                                                                    : viewerComponent)
                                   : screen._failed ? failedNotice : noAnalysis
                }
                Loader {
                    objectName: "graphPage"
                    FocusRing { radius: 14 }
                    sourceComponent: screen._loading ? pageSpinner : graphComponent
                }
            }
        }
    }

    Component {
        id: pageSpinner
        Item {
            BusyIndicator {
                objectName: "pageSpinner"
                anchors.centerIn: parent
                running: true
            }
        }
    }
    Component {
        id: failedNotice
        Item {
            AnalysisFailedNotice {
                anchors.centerIn: parent
                width: parent.width - 32
                pixelSize: 16
            }
        }
    }
    Component {
        id: noAnalysis
        Item {
            Label {
                objectName: "noAnalysis"
                anchors.centerIn: parent
                text: "No analysis found"
                font.pixelSize: 16
            }
        }
    }
    Component {
        id: viewerComponent
        WordAnalysisViewer {}
    }
    // A verse without an analysis: its words as chips, each opening the dictionary.
    Component {
        id: verseWordsComponent
        VerseWords {
            chips: true
            onWordChosen: word => Router.push("/dictionary/" + encodeURIComponent(word))
        }
    }
    Component {
        id: graphComponent
        GraphDisplayWidget {}
    }

    // An item of the bottom navigation: an icon over its label, indigo while selected.
    component NavigationItem: TabButton {
        id: navigationItem
        property string iconName
        FocusRing {}
        height: 64
        contentItem: Column {
            spacing: 4
            MobileIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: navigationItem.iconName
                color: navigationItem.checked ? Theme.navigationChosen : Theme.textVariant
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: navigationItem.text
                font.pixelSize: 12
                color: navigationItem.checked ? Theme.navigationChosen : Theme.textVariant
            }
        }
    }

    footer: TabBar {
        id: navigation
        objectName: "bottomNavigation"
        currentIndex: screen.selectedTabIndex
        Material.background: Theme.bottomBar
        Material.accent: Theme.navigationChosen

        NavigationItem {
            objectName: "navigationItem0"
            text: "Analysis Table"
            iconName: "table"
            onClicked: screen.onTabTapped(0)
        }
        NavigationItem {
            objectName: "navigationItem1"
            text: "Graph Display"
            iconName: "chart"
            onClicked: screen.onTabTapped(1)
        }
    }
}
