pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The desktop layout: the book panel at the left, then a page with the app bar over the verse
// panel and the analysis display. The address being fetched shows along the bottom edge.
Page {
    id: workspace

    readonly property alias leftMenu: leftMenu
    readonly property alias rightMenu: rightMenu
    readonly property alias analysisDisplay: analysisDisplay
    readonly property var captions: {
        const list = [CurrentLocation.currentBook];
        if (CurrentLocation.currentPart !== "null")
            list.push(CurrentLocation.currentPart);
        if (CurrentLocation.currentSection !== "null")
            list.push(CurrentLocation.currentSection);
        list.push(CurrentLocation.currentChapter);
        return list;
    }

    // The app bar's link buttons; enabled, and they do nothing.
    readonly property var linkNames: ["Home", "Downloads", "About", "Contact Us"]
    // The links' menu, for a bar too narrow for them, made when first opened.
    MadeOnFirstUse {
        id: linksMenu
        source: Qt.resolvedUrl("AppBarLinksMenu.qml")
        host: workspace
        initialProperties: ({ names: workspace.linkNames })
    }

    // The search panel, made the first time search is opened (a start does not make it), then kept.
    MadeOnFirstUse {
        id: search
        source: Qt.resolvedUrl("SearchPopup.qml")
        host: workspace
        onMade: popup => popup.chosen.connect(workspace.openSearchResult)
    }
    function openSearch() {
        const popup = search.get();
        if (popup)
            popup.open();
        return popup;
    }
    // A search result opens its chapter and chooses its verse, as the two panels do.
    function openSearchResult(book, part, section, chapter, slokano) {
        if (search.object)
            search.object.close();
        leftMenu.openLocation(book, part, section, chapter);
        rightMenu.chooseVerse(slokano);
    }

    // The study panel (bookmarks, notes, history), made the first time it is opened, then kept; a
    // verse chosen in it opens as a search result does.
    MadeOnFirstUse {
        id: study
        source: Qt.resolvedUrl("StudyDialog.qml")
        host: workspace
        onMade: panel => panel.chosen.connect(workspace.openSearchResult)
    }
    readonly property var studyPanel: study.object
    function openStudy() {
        const panel = study.get();
        if (panel)
            panel.open();
        return panel;
    }
    Shortcut {
        sequence: "Ctrl+Shift+B"
        enabled: workspace.visible
        onActivated: workspace.openStudy()
    }

    FirstFrame {
        onDrawn: BookProvider.loadBooks()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        LeftNavigationMenu {
            id: leftMenu
            objectName: "leftMenu"
            Layout.fillHeight: true
            Layout.preferredWidth: shownWidth
        }

        Page {
            id: inner
            Layout.fillWidth: true
            Layout.fillHeight: true

            header: ToolBar {
                id: appBar
                objectName: "appBar"
                Material.foreground: Theme.textOnAppBar
                background: Rectangle { color: Theme.appBar }

                Item {
                    id: barArea
                    anchors.fill: parent
                    implicitHeight: buttons.implicitHeight

                    // What gives way when the bar is narrow, in this order: the four link buttons
                    // move into a "More" menu, then the captions are cut; the title keeps its whole
                    // text while anything else can give room, and never runs under a button.
                    readonly property real gap: 12
                    readonly property real _iconsWidth: displayButton.width + searchButton.width + studyButton.width
                    readonly property real _captionsWanted: Math.min(300, captionRow.implicitWidth)
                    // The links stay in the bar while the title can stand in its middle, whole,
                    // beside the whole captions.
                    // (Judged on the bar's width once the book panel's width animation has ended,
                    // so that the buttons do not jump while it runs.)
                    readonly property real _settledWidth: workspace.width
                                                          - (leftMenu.collapsed ? 72 : 0.2 * leftMenu.windowWidth)
                    readonly property bool linksShown: _settledWidth - _iconsWidth - linkRow.implicitWidth - gap
                                                       >= (_settledWidth + appTitle.implicitWidth) / 2
                                                       && (_settledWidth - appTitle.implicitWidth) / 2 >= _captionsWanted + gap
                    // The left end of the buttons at the right.
                    readonly property real buttonsLeft: width - _iconsWidth - (linksShown ? linkRow.implicitWidth : moreButton.width)
                    readonly property real captionsWidth: Math.max(0, Math.min(_captionsWanted,
                                                                             buttonsLeft - appTitle.implicitWidth - 2 * gap))

                    // The captions at the left, cut with an ellipsis when they do not fit in 300.
                    RowLayout {
                        id: captionRow
                        objectName: "captions"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: barArea.captionsWidth
                        spacing: 0
                        Repeater {
                            model: workspace.captions
                            Label {
                                required property string modelData
                                objectName: "caption"
                                Layout.leftMargin: 12
                                Layout.fillWidth: true
                                // The measured width is fractional and the layout places whole
                                // pixels: ask for the next whole pixel up, so no caption with room is cut.
                                Layout.maximumWidth: Math.ceil(implicitWidth)
                                // Short captions keep their text; long ones give up the room.
                                Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 48)
                                text: Transliterator.display(modelData, UIStateProvider.script)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                    // The title in the middle of the whole bar when it fits there; otherwise as
                    // near the middle as the captions and the buttons leave room for.
                    Label {
                        id: appTitle
                        objectName: "appTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property real _left: barArea.captionsWidth + barArea.gap
                        readonly property real _right: barArea.buttonsLeft - barArea.gap
                        width: Math.max(0, Math.min(implicitWidth, _right - _left))
                        x: Math.max(_left, Math.min((barArea.width - width) / 2, _right - width))
                        text: "Quillora"
                        font.bold: true
                        font.pixelSize: 20
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        DisplayMenu {
                            id: displayButton
                            anchors.verticalCenter: parent.verticalCenter
                            iconColor: Theme.textOnAppBar
                        }
                        AppBarButton {
                            id: searchButton
                            objectName: "searchButton"
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: "Search"
                            contentItem: IconGlyph {
                                kind: "search"
                                color: Theme.textOnAppBar
                            }
                            onClicked: workspace.openSearch()
                        }
                        AppBarButton {
                            id: studyButton
                            objectName: "studyButton"
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: "Study"
                            ToolTip.visible: hovered
                            ToolTip.text: "Bookmarks, notes and history (Ctrl+Shift+B)"
                            contentItem: IconGlyph {
                                kind: "study"
                                color: Theme.textOnAppBar
                            }
                            onClicked: workspace.openStudy()
                        }
                        Row {
                            id: linkRow
                            anchors.verticalCenter: parent.verticalCenter
                            visible: barArea.linksShown
                            Repeater {
                                model: workspace.linkNames
                                AppBarButton {
                                    required property string modelData
                                    objectName: "appBarButton_" + modelData
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData
                                    font.pixelSize: 14
                                    // Enabled, and does nothing.
                                }
                            }
                        }
                        // The four links, in a menu, when the bar has no room for them.
                        AppBarButton {
                            id: moreButton
                            objectName: "appBarMore"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !barArea.linksShown
                            Accessible.name: "More"
                            contentItem: IconGlyph {
                                kind: "more"
                                color: Theme.textOnAppBar
                            }
                            onClicked: {
                                const menu = linksMenu.get();
                                if (menu)
                                    menu.openUnder(moreButton);
                            }
                        }
                    }
                }
            }

            RowLayout {
                anchors.fill: parent
                spacing: 0
                RightNavigationMenu {
                    id: rightMenu
                    objectName: "rightMenu"
                    Layout.fillHeight: true
                    Layout.preferredWidth: shownWidth
                }
                AnalysisDisplay {
                    id: analysisDisplay
                    objectName: "analysisDisplay"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }
    }

    Label {
        objectName: "apiBanner"
        visible: !!UIStateProvider.apiUrl
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        leftPadding: 8
        text: UIStateProvider.apiUrl ? UIStateProvider.apiUrl : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.textFaint
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        maximumLineCount: 1
        z: 10
    }
}
