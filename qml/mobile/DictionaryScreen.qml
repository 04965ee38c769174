import QtQuick
import QtQuick.Controls
import Quilloras.Core
import Quilloras

// The dictionary entries of one word as a full screen: one tab per entry, each with the
// formatted meaning and a copy action.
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

    // Leaving the screen drops a lookup that is still running.
    Component.onDestruction: lookup.close()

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
        objectName: "dictionaryTabs"
        anchors.fill: parent
        lookup: lookup
        phoneLayout: true
    }
}
