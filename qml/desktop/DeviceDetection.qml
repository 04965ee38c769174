import QtQuick
import Quilloras
import Quilloras.Core

// The root page: the desktop workspace in a window wider than 800, else the mobile screens.
Item {
    id: detection

    readonly property var _windowWidth: Window.window ? Window.window.width : NaN
    readonly property bool isDesktop: ScreenTypeHelper.isDesktop(_windowWidth)

    function _goToBooks() {
        if (Router.currentPath === "/" && !detection.isDesktop)
            Router.go("/books");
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
    }
}
