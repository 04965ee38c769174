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

    property int selectedTabIndex: 0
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
        ShlokaProvider.shlokas; // follow the verse holder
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
            Layout.preferredHeight: 20
        }
        Repeater {
            model: screen._verseLines
            delegate: Label {
                required property var modelData
                objectName: "verseLine"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                text: Transliterator.display(modelData, UIStateProvider.script)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textStrong
                font.pixelSize: 16
                font.weight: Font.Medium
            }
        }
        MetreLine {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            lines: screen._verseLines
        }
        ToolButton {
            FocusRing {}
            objectName: "copyReference"
            visible: screen._verseLines.length > 0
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
                currentIndex: 0
                onCurrentIndexChanged: screen.selectedTabIndex = currentIndex

                Loader {
                    objectName: "viewerPage"
                    FocusRing { radius: 14 }
                    sourceComponent: screen._loading ? pageSpinner
                                   : screen._heldIsChosen ? viewerComponent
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
            Label {
                objectName: "analysisFailed"
                anchors.centerIn: parent
                width: parent.width - 32
                text: "The analysis of this verse could not be loaded\nError: " + AnalysisProvider.analysisError
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 16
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
