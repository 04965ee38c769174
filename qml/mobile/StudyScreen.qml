import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

// The study on the phone: bookmarks, notes and history over the whole screen. Choosing an item
// opens its verse's analysis, stacked over the books and the verses as if they had been tapped.
Page {
    id: screen
    objectName: "studyScreen"

    readonly property alias view: view

    function openVerse(book, part, section, chapter, slokano) {
        CurrentLocation.currentBook = book;
        CurrentLocation.currentPart = part;
        CurrentLocation.currentSection = section;
        CurrentLocation.currentChapter = chapter;
        ShlokaProvider.loadShlokas(book, part, section, chapter);
        UIStateProvider.selectChapter(chapter);
        CurrentLocation.currentSlokaNo = slokano;
        AnalysisProvider.loadAnalysis(book, part, section, chapter, slokano);
        UIStateProvider.selectSloka(slokano);
        Router.go("/books");
        Router.push("/slokams");
        Router.push("/analysis");
    }

    header: MobileAppBar {
        leadingIcon: "arrowBack"
        leadingName: "backButton"
        title: "Study"
        showCaptions: false
        onLeadingClicked: Router.stack.length > 1 ? Router.pop() : Router.go("/books")
    }

    StudyView {
        id: view
        anchors.fill: parent
        onChosen: (book, part, section, chapter, slokano) => screen.openVerse(book, part, section, chapter, slokano)
    }
}
