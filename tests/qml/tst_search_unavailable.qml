import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// A site without a search index: the search field says search is not available for this library,
// and the rest of the reader works as before.
TestCase {
    name: "SearchUnavailable"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function test_fieldSaysSearchIsNotAvailable() {
        const win = createTemporaryObject(mainComponent, null);
        tryVerify(() => win.visible);
        mouseClick(findChild(win.contentItem, "searchButton"));
        let field = null;
        tryVerify(() => (field = findChild(win.Overlay.overlay, "searchField")) !== null);
        tryVerify(() => LibrarySearch.unavailable, 5000);
        verify(!field.enabled);
        compare(field.placeholderText, "Search is not available for this library.");
        compare(findChild(win.Overlay.overlay, "searchMessage").text, "Search is not available for this library.");
        verify(TestServer.requestedPaths().indexOf("/books/data/books/search.sqlite") >= 0);
        // The books still load.
        tryVerify(() => BookProvider.hasBooks, 5000);
    }
}
