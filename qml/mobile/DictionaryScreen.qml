import QtQuick
import QtQuick.Controls
import Quilloras.Core
import Quilloras

// The dictionary entries of one word as a full screen: one tab per entry, each with the
// formatted meaning and a copy action. Its place (word, tab, typed text) is kept while it is
// shown, for the desktop's dialog that takes over when the window widens; a screen opened for the
// word the desktop's dialog had open takes that dialog's tab and typed text.
Page {
    id: screen
    objectName: "dictionaryScreen"

    property string word

    readonly property bool _hasScreenBelow: Router.stack.length > 1

    DictionaryLookup {
        id: lookup
        word: screen.word
    }

    FirstFrame {
        // After the first frame: one lookup per screen.
        onDrawn: lookup.start()
    }

    // Whether the window still has the phone layout (when it has not, the screen goes because the
    // layout changed, and its place stays for the desktop's dialog).
    property var _window: null // kept: an item on its way out has no window any more
    function _inPhoneLayout() {
        return !_window || !ScreenTypeHelper.isDesktopAt(_window.width, UIStateProvider.textScale);
    }
    Window.onWindowChanged: {
        if (Window.window)
            _window = Window.window;
    }
    function _keepPlace() {
        PlaceKeeper.keepDictionary(screen, lookup.word, tabs.chosenTab, tabs.typedText);
    }
    Connections {
        target: lookup
        function onWordChanged() { screen._keepPlace() }
    }
    Connections {
        target: tabs
        function onChosenTabChanged() { screen._keepPlace() }
        function onTypedTextChanged() { screen._keepPlace() }
    }
    Component.onCompleted: {
        const handed = PlaceKeeper.openDictionary;
        if (handed && handed.word === word) {
            tabs.pendingTab = handed.tab;
            tabs.typedText = handed.typed;
        }
        if (Window.window)
            _window = Window.window;
        _keepPlace();
    }

    // Closed by the reader (back, home, any way off this screen in the phone layout): no dictionary
    // is open any more, also while the screen is still sliding out.
    Connections {
        target: Router
        function onNavigated() {
            if (screen._inPhoneLayout() && Router.match(Router.currentPath).route !== "/dictionary/:word")
                PlaceKeeper.dropDictionary(screen);
        }
    }

    // Leaving the screen drops a lookup that is still running.
    Component.onDestruction: {
        lookup.close();
        if (_inPhoneLayout())
            PlaceKeeper.dropDictionary(screen);
    }

    header: MobileAppBar {
        title: "Dictionary: \"" + Transliterator.display(screen.word, UIStateProvider.script) + "\""
        showCaptions: false
        // Back to the screen below; reached by its path alone, the library is the way out.
        leadingIcon: screen._hasScreenBelow ? "arrowBack" : "home"
        leadingName: screen._hasScreenBelow ? "backButton" : "homeButton"
        onLeadingClicked: {
            if (screen._hasScreenBelow)
                Router.pop();
            else
                Router.go("/books");
        }
    }

    // Spinner, red "Error: " text, "No dictionary entries found." or the entry tabs.
    DictionaryTabs {
        id: tabs
        objectName: "dictionaryTabs"
        anchors.fill: parent
        lookup: lookup
        phoneLayout: true
    }
}
