import QtQuick
import Quilloras
import Quilloras.Core

// The root page: the desktop workspace when the pages get more than 800 (the window's width at
// the text size), else the mobile screens.
Item {
    id: detection

    readonly property real _windowWidth: Window.window ? Window.window.width : NaN
    readonly property bool isDesktop: ScreenTypeHelper.isDesktopAt(_windowWidth, UIStateProvider.textScale)

    // Whether this page has shown the desktop workspace (the window was wide, then narrowed).
    property bool _workspaceShown: false

    // The phone layout starts at the books; when the window was narrowed while a chapter (and a
    // verse) were open in the workspace, their screens are stacked above it so the reader keeps the
    // place, and the dictionary the workspace had open becomes the dictionary screen on top.
    function _goToBooks() {
        if (Router.currentPath !== "/" || detection.isDesktop)
            return;
        const chapterOpen = detection._workspaceShown && UIStateProvider.hasSelectedChapter;
        const verseOpen = chapterOpen && UIStateProvider.hasSelectedSlokaNo;
        Router.go("/books");
        if (chapterOpen)
            Router.push("/slokams");
        if (verseOpen)
            Router.push("/analysis");
        if (detection._workspaceShown && PlaceKeeper.openDictionary)
            Router.push(Router.dictionaryPath(PlaceKeeper.openDictionary.word));
    }
    function _check() {
        if (!isDesktop)
            Qt.callLater(detection._goToBooks);
    }

    onIsDesktopChanged: _check()
    Component.onCompleted: _check()

    Loader {
        id: workspaceLoader
        objectName: "workspaceLoader"
        anchors.fill: parent
        active: detection.isDesktop
        sourceComponent: SplitScreenDesktop {}
        onLoaded: detection._workspaceShown = true
    }
}
