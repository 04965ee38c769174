pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// A modal dialog that looks one word up in the dictionary service and shows one tab per entry.
// Open it with open(); it looks the word up once, after the first frame of the opening (not after
// the opening animation), and destroys itself when closed (a lookup still running is dropped).
// While it is open its place (word, tab, typed text) is kept for the phone's dictionary screen,
// which takes over when the window narrows to the phone layout.
Dialog {
    id: dialog

    property string word: ""
    property bool destroyOnClose: true
    readonly property DictionaryLookup lookup: dictLookup
    // What the phone's screen had when it handed over: the tab to choose and the typed text.
    property int handedTab: -1
    property string handedText: ""
    readonly property alias tabs: tabs
    // Set by whoever closes the dialog because the layout became the phone's: its place then stays
    // for the phone's screen. Closed otherwise, no dictionary is open any more.
    property bool handingOver: false

    // Whether the window still has the desktop layout (when it has not, the dialog goes because
    // the layout changed, and its place stays for the phone's screen).
    property var _window: null // kept: an item on its way out has no window any more
    function _inDesktopLayout() {
        return !_window || ScreenTypeHelper.isDesktopAt(_window.width, UIStateProvider.textScale);
    }
    property bool _shown: false // from the start of the opening to the end of the closing
    function _keepPlace() {
        if (_shown)
            PlaceKeeper.keepDictionary(dialog, dictLookup.word, tabs.chosenTab, tabs.typedText);
    }
    Connections {
        target: dictLookup
        function onWordChanged() { dialog._keepPlace() }
    }
    Connections {
        target: tabs
        function onChosenTabChanged() { dialog._keepPlace() }
        function onTypedTextChanged() { dialog._keepPlace() }
    }
    Component.onCompleted: {
        if (handedTab >= 0)
            tabs.pendingTab = handedTab;
        if (handedText !== "")
            tabs.typedText = handedText;
    }
    // Gone while open (its table went with the desktop layout) in a window that no longer has the
    // desktop layout: its place stays for the phone's screen.
    Component.onDestruction: {
        if (!handingOver && (!_shown || _inDesktopLayout()))
            PlaceKeeper.dropDictionary(dialog);
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width * 0.7 : 560
    height: parent ? parent.height * 0.75 : 450
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    topPadding: 0
    bottomPadding: 0
    Material.elevation: 8

    // The card over a soft shadow: translucent rounded layers, each a little wider and lower.
    background: Item {
        Repeater {
            model: 12
            Rectangle {
                required property int index
                objectName: "dialogShadow"
                readonly property real spread: index + 1
                x: -spread
                y: -spread + 4
                width: parent.width + 2 * spread
                height: parent.height + 2 * spread
                radius: 16 + spread
                color: Theme.dim
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.card
        }
    }

    header: Item {
        id: titleBar
        implicitHeight: titleRow.implicitHeight + 24
        clip: true
        readonly property color primary: dialog.Material.primary
        // Rounded top corners, square bottom ones: the rounded band reaches below the bar and is cut
        // off there, so the translucent end of the gradient is drawn once everywhere.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: parent.height + radius
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: titleBar.primary }
                GradientStop { position: 1; color: Qt.rgba(titleBar.primary.r, titleBar.primary.g, titleBar.primary.b, 180 / 255) }
            }
        }

        RowLayout {
            id: titleRow
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 12
            anchors.bottomMargin: 12

            Label {
                objectName: "dictionaryTitle"
                Layout.fillWidth: true
                text: "Dictionary for \"" + Transliterator.display(dialog.word, UIStateProvider.script) + "\""
                textFormat: Text.PlainText
                color: Theme.textOnPrimary
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            RoundButton {
                FocusRing {}
                objectName: "dictionaryClose"
                implicitWidth: 48
                implicitHeight: 48
                flat: true
                padding: 0
                contentItem: IconGlyph {
                    kind: "close"
                    color: Theme.textOnPrimary
                }
                onClicked: dialog.close()
            }
        }
    }

    contentItem: DictionaryTabs {
        id: tabs
        lookup: dictLookup
    }

    DictionaryLookup {
        id: dictLookup
        word: dialog.word
    }

    // The lookup starts after the first frame that shows the opening dialog; a short timer stands
    // in when no frame comes (a window that draws nothing).
    property bool _awaitingFrame: false
    function _startLookup() {
        if (!_awaitingFrame)
            return;
        _awaitingFrame = false;
        frameFallback.stop();
        dictLookup.start();
    }
    Connections {
        target: tabs.Window.window
        enabled: dialog._awaitingFrame
        function onAfterAnimating() { Qt.callLater(dialog._startLookup) }
    }
    Timer {
        id: frameFallback
        interval: 200
        onTriggered: dialog._startLookup()
    }

    onAboutToShow: {
        _shown = true;
        _window = tabs.Window.window;
        _keepPlace();
        _awaitingFrame = true;
        frameFallback.start();
        const w = tabs.Window.window;
        if (w)
            w.update();
    }
    onAboutToHide: {
        if (!handingOver) // closed by the reader: no dictionary is open any more
            PlaceKeeper.dropDictionary(dialog);
        _awaitingFrame = false;
        frameFallback.stop();
    }
    onClosed: {
        _shown = false;
        if (!handingOver)
            PlaceKeeper.dropDictionary(dialog);
        dictLookup.close();
        if (destroyOnClose)
            Qt.callLater(dialog.destroy);
    }
}
