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
                    anchors.fill: parent
                    implicitHeight: buttons.implicitHeight

                    // The captions at the left, cut with an ellipsis when they do not fit in 300.
                    RowLayout {
                        objectName: "captions"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: 300
                        spacing: 0
                        Repeater {
                            model: workspace.captions
                            Label {
                                required property string modelData
                                objectName: "caption"
                                Layout.leftMargin: 12
                                Layout.fillWidth: true
                                Layout.maximumWidth: implicitWidth
                                // Short captions keep their text; long ones give up the room.
                                Layout.minimumWidth: Math.min(implicitWidth, 48)
                                text: Transliterator.display(modelData, UIStateProvider.script)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                    // The title in the middle of the whole bar.
                    Label {
                        objectName: "appTitle"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width)
                        text: "Quillora"
                        font.bold: true
                        font.pixelSize: 20
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        DisplayMenu {
                            anchors.verticalCenter: parent.verticalCenter
                            iconColor: Theme.textOnAppBar
                        }
                        AppBarButton {
                            objectName: "searchButton"
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: "Search"
                            contentItem: IconGlyph {
                                kind: "search"
                                color: Theme.textOnAppBar
                            }
                            onClicked: workspace.openSearch()
                        }
                        Repeater {
                            model: ["Home", "Downloads", "About", "Contact Us"]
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
