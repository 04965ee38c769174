pragma ComponentBehavior: Bound

import QtQuick
import Quilloras
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras.Core

// The content of a dictionary view, shared by the desktop dialog and the mobile screen:
// a spinner while the lookup runs, "Error: " + message in red, "No dictionary entries found.",
// or one tab per entry (labelled with the entry's dictionary) over one meaning page each.
// `lookup` is the view's DictionaryLookup.
Item {
    id: tabs

    property DictionaryLookup lookup: null
    readonly property bool _loading: lookup !== null && lookup.isLoading
    readonly property string _error: lookup !== null && lookup.errorMessage ? lookup.errorMessage : ""
    readonly property var _entries: lookup !== null && lookup.hasEntries ? lookup.entries : []
    readonly property var _suggestions: lookup !== null ? lookup.suggestions : []
    readonly property string state_: _loading ? "loading" : (_error !== "" ? "error"
                                     : (_entries.length === 0 ? "empty" : "entries"))
    property alias currentIndex: swipe.currentIndex
    // The text typed in the lookup field (not yet sent).
    property alias typedText: lookupField.text
    // The tab to choose once the entries are there (a view handed over from the other layout);
    // -1 for none. chosenTab is that tab until then, the current one after.
    property int pendingTab: -1
    readonly property int chosenTab: pendingTab >= 0 ? pendingTab : Math.max(0, swipe.currentIndex)
    function _choosePendingTab() {
        if (pendingTab < 0 || _entries.length === 0)
            return;
        const tab = Math.min(pendingTab, _entries.length - 1);
        pendingTab = -1;
        swipe.currentIndex = tab;
    }
    on_EntriesChanged: Qt.callLater(tabs._choosePendingTab)
    // The phone screen shows the dictionary manager over the whole window, the dialog as a dialog.
    property bool phoneLayout: false
    // The dictionary manager once it has been opened; null before.
    readonly property var manager: managerMaker.object

    // A link in a meaning: a cross-reference looks its word up here; an http(s) address opens in the
    // system's browser; nothing else is ever opened.
    function openLink(link) {
        if (!lookup)
            return;
        const text = String(link);
        if (text.toLowerCase().indexOf("bword://") === 0)
            lookup.lookUp(decodeURIComponent(text.substring(8)));
        else if (/^https?:\/\//i.test(text))
            Qt.openUrlExternally(text);
    }

    // Copies entry `index` and shows the short message at the bottom of the window.
    function copyEntry(index) {
        if (!lookup || !lookup.copyEntry(index))
            return;
        const w = tabs.Window.window;
        if (w && typeof w.showToast === "function")
            w.showToast("Copied to clipboard!", 4000);
        else
            localToast.show("Copied to clipboard!");
    }

    // Any word typed here is looked up in this view; "Dictionaries" opens the manager.
    RowLayout {
        id: lookupRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8
        TextField {
            id: lookupField
            objectName: "lookupField"
            Layout.fillWidth: true
            placeholderText: "Look up a word (any script or scheme)"
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: {
                if (tabs.lookup && text.trim() !== "")
                    tabs.lookup.lookUp(text);
            }
        }
        Button {
            objectName: "lookupButton"
            text: "Look up"
            flat: true
            enabled: lookupField.text.trim() !== ""
            onClicked: lookupField.accepted()
        }
        Button {
            objectName: "dictionariesButton"
            text: "Dictionaries"
            flat: true
            onClicked: tabs.openManager()
        }
    }

    MadeOnFirstUse {
        id: managerMaker
        source: Qt.resolvedUrl("DictionaryManager.qml")
        host: tabs
    }
    function openManager() {
        const manager = managerMaker.get();
        if (!manager)
            return;
        manager.fullScreen = tabs.phoneLayout;
        manager.open();
    }

    BusyIndicator {
        objectName: "dictionarySpinner"
        anchors.centerIn: parent
        visible: tabs.state_ === "loading"
        running: visible
    }

    Label {
        objectName: "dictionaryError"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: tabs.state_ === "error"
        text: "Error: " + tabs._error
        textFormat: Text.PlainText
        color: "red"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        spacing: 12
        visible: tabs.state_ === "empty"
        Label {
            objectName: "dictionaryEmpty"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: tabs.state_ === "empty"
            text: "No dictionary entries found."
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: tabs._suggestions.length > 0
            text: "Did you mean"
            opacity: 0.7
        }
        Flow {
            objectName: "suggestions"
            width: parent.width
            spacing: 8
            Repeater {
                model: tabs._suggestions
                Button {
                    required property string modelData
                    required property int index
                    objectName: "suggestion" + index
                    text: Transliterator.display(modelData, UIStateProvider.script)
                    flat: true
                    onClicked: tabs.lookup.lookUp(modelData)
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: lookupRow.height + 4
        spacing: 0
        visible: tabs.state_ === "entries"

        Rectangle {
            id: barBackground
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 8
            // The tabs stay inside the view; those that do not fit are reached by scrolling.
            clip: true
            readonly property color primary: Material.primary
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(barBackground.primary.r, barBackground.primary.g, barBackground.primary.b, 204 / 255) }
                GradientStop { position: 1; color: Qt.rgba(barBackground.primary.r, barBackground.primary.g, barBackground.primary.b, 150 / 255) }
            }

            TabBar {
                id: bar
                objectName: "dictionaryTabBar"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                currentIndex: swipe.currentIndex
                background: Item {}
                Material.accent: "transparent"
                // A tab is at most this wide; a longer name is cut, and shown whole in a tool tip.
                readonly property real tabWidthLimit: Math.max(120, width * 0.6)
                // The labels: the dictionary's name, numbered when one dictionary gives more than
                // one entry ("Name 1", "Name 2"), so that the tabs can be told apart.
                readonly property var labels: {
                    const names = tabs._entries.map(entry => entry.dict || "");
                    const counts = {};
                    for (const name of names)
                        counts[name] = (counts[name] || 0) + 1;
                    const seen = {};
                    return names.map(name => {
                        if (counts[name] < 2)
                            return name;
                        seen[name] = (seen[name] || 0) + 1;
                        return (name + " " + seen[name]).trim();
                    });
                }
                // The chosen tab is scrolled into view.
                function _showCurrent() {
                    const view = bar.contentItem;
                    const tab = bar.itemAt(bar.currentIndex);
                    if (!view || !tab || view.contentWidth <= view.width)
                        return;
                    let x = view.contentX;
                    if (tab.x < x)
                        x = tab.x;
                    else if (tab.x + tab.width > x + view.width)
                        x = tab.x + tab.width - view.width;
                    view.contentX = Math.max(view.originX, Math.min(x, view.originX + view.contentWidth - view.width));
                }
                onCurrentIndexChanged: Qt.callLater(bar._showCurrent)
                onWidthChanged: Qt.callLater(bar._showCurrent)
                // The chosen tab's label is bold, so the tabs' widths change after the choice.
                Connections {
                    target: bar.contentItem
                    function onContentWidthChanged() { Qt.callLater(bar._showCurrent) }
                }
                // The bar scrolls the chosen tab into view itself (the style's highlight range
                // leaves a tab at the end out of view).
                Component.onCompleted: {
                    const view = bar.contentItem;
                    if (view && view.highlightRangeMode !== undefined)
                        view.highlightRangeMode = ListView.NoHighlightRange;
                }

                SidewaysWheel {
                    flickable: bar.contentItem as Flickable
                }

                Repeater {
                    model: tabs._entries
                    // A tab added at the bar's current index (the first one, after a lookup) is not
                    // checked by the bar itself: mark it here, so the first entry shows selected.
                    onItemAdded: (index, item) => {
                        if (index === bar.currentIndex)
                            (item as TabButton).checked = true;
                    }
                    TabButton {
                        FocusRing {}
                        id: tabButton
                        required property var modelData
                        required property int index
                        objectName: "dictionaryTab" + index
                        text: bar.labels[index] ?? ""
                        width: Math.min(implicitWidth, bar.tabWidthLimit)
                        padding: 12
                        ToolTip.visible: (hovered || pressed) && tabLabel.truncated
                        ToolTip.text: text
                        ToolTip.delay: 500
                        contentItem: Label {
                            id: tabLabel
                            objectName: "tabLabel"
                            text: tabButton.text
                            textFormat: Text.PlainText
                            color: Theme.textOnPrimary
                            opacity: tabButton.checked ? 1.0 : 0.7
                            font.bold: tabButton.checked
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        background: Rectangle {
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: 20
                            color: tabButton.checked ? Qt.rgba(1, 1, 1, 0.24) : "transparent"
                        }
                        onClicked: swipe.currentIndex = index
                    }
                }
            }
        }

        SwipeView {
            id: swipe
            objectName: "dictionaryPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: bar.currentIndex

            Repeater {
                model: tabs._entries
                // One page per entry (its own file: Qt 6.4 cannot make a list's header and footer
                // inside a bound component).
                MeaningPage {
                    required property var modelData
                    required property int index
                    // Only the page in view and those it slides between are shown: pages a new
                    // lookup adds beyond them are not placed by the view until they are reached,
                    // and would otherwise be drawn over the first.
                    visible: SwipeView.isCurrentItem || SwipeView.isNextItem || SwipeView.isPreviousItem
                    entry: modelData
                    entryIndex: index
                    onLinkClicked: link => tabs.openLink(link)
                    onCopyClicked: tabs.copyEntry(index)
                }
            }
        }
    }

    Toast {
        id: localToast
        duration: 4000
    }
}
