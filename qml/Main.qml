import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilloras
import Quilloras.Core

// The root view: theme, title, and the page stack that follows the router.
ApplicationWindow {
    id: window

    readonly property alias pages: pages

    // Shows a short message at the bottom of the window, behind any open dialog. The message's
    // box is made the first time one is shown.
    property var _toast: null
    function showToast(text, duration) {
        if (!_toast)
            _toast = toastComponent.createObject(toastLayer);
        _toast.duration = duration > 0 ? duration : 4000;
        _toast.show(text);
    }

    // The note editor of the open verse, on the word at `position` (-1: the verse).
    function openNoteEditor(position) {
        return keyboard.openNoteEditor(position);
    }

    // Why the place the reader was started at could not be opened, once the window is shown.
    function _showStartNotice() {
        if (StartNotice.text !== "")
            showToast(StartNotice.text, 10000);
    }

    // {url, properties} of the page for a path; the "not found" page for an unknown one.
    function pageFor(path) {
        const m = Router.match(path);
        switch (m.route) {
        case "/":
            return { item: Qt.resolvedUrl("desktop/DeviceDetection.qml"), properties: {} };
        case "/books":
            return { item: Qt.resolvedUrl("mobile/BooksScreen.qml"), properties: {} };
        case "/slokams":
            return { item: Qt.resolvedUrl("mobile/SlokamScreen.qml"), properties: {} };
        case "/analysis":
            return { item: Qt.resolvedUrl("mobile/AnalysisScreen.qml"), properties: {} };
        case "/dictionary/:word":
            return { item: Qt.resolvedUrl("mobile/DictionaryScreen.qml"), properties: { word: m.word } };
        case "/study":
            return { item: Qt.resolvedUrl("mobile/StudyScreen.qml"), properties: {} };
        default:
            return { item: notFound, properties: { path: path } };
        }
    }

    // A window widened past the phone width goes back to the desktop workspace, which shows the
    // chapter and verse the phone screens had open (the holders keep them). The layout is chosen
    // on the width the pages get (the window's width at the text size), as the root page does.
    readonly property bool isDesktop: ScreenTypeHelper.isDesktopAt(width, UIStateProvider.textScale)
    function _backToDesktop() {
        if (!isDesktop)
            return;
        const route = Router.match(Router.currentPath).route;
        if (route === "/books" || route === "/slokams" || route === "/analysis" || route === "/dictionary/:word"
                || route === "/study")
            Router.go("/");
    }
    onIsDesktopChanged: Qt.callLater(window._backToDesktop)
    // A phone screen is not drawn at the desktop's width while the desktop takes its place.
    readonly property bool _phoneScreenInWideWindow: {
        const route = Router.match(Router.currentPath).route;
        return isDesktop && (route === "/books" || route === "/slokams" || route === "/analysis"
                             || route === "/dictionary/:word" || route === "/study");
    }

    title: "Quilloras"
    width: 1280
    height: 800
    visible: true
    locale: Qt.locale("en_US")
    // The font is the application's (ReaderFont), which the style's font starts from: Noto Sans
    // and, for each Indic script, the Noto Sans that can shape it.

    // Light, dark, or as the desktop is: the UI state decides; the colours by role are in Theme.
    Material.theme: UIStateProvider.darkMode ? Material.Dark : Material.Light
    Material.background: UIStateProvider.darkMode ? Theme.surface : undefined
    Material.foreground: UIStateProvider.darkMode ? Theme.text : undefined
    Material.primary: Material.Indigo
    Material.accent: UIStateProvider.darkMode ? "#9FA8DA" : Material.Indigo

    // A theme chosen by the reader fades in over 200 ms, over the pages and their dialogs.
    function chooseTheme(key) {
        themeFade.choose(key);
    }
    ThemeFade {
        id: themeFade
        parent: window.contentItem.parent
        source: window.contentItem
        width: window.width
        height: window.height
        z: 2000000
    }

    KeyboardShortcuts {
        id: keyboard
        objectName: "keyboardShortcuts"
        isDesktop: window.isDesktop
        pageDepth: pages.depth
    }

    // The text size scales the whole view (texts, table rows, column widths) like a zoom: the
    // pages are laid out in a window that much smaller and drawn that much larger. The phone
    // screens are made for a width of at least 320: in a window too narrow to give them that at
    // the chosen size, they are drawn at the largest size that does (a word is never broken
    // across lines for want of room).
    readonly property real zoom: isDesktop ? UIStateProvider.textScale
                                           : Math.min(UIStateProvider.textScale, Math.max(1, width / 320))
    StackView {
        id: pages
        objectName: "pages"
        width: parent.width / window.zoom
        height: parent.height / window.zoom
        scale: window.zoom
        transformOrigin: Item.TopLeft
        visible: !window._phoneScreenInWideWindow

        // The router's whole stack: one page, or the screens a start at a verse stacked up.
        Component.onCompleted: {
            for (const path of Router.stack) {
                const page = window.pageFor(path);
                pages.push(page.item, page.properties, StackView.Immediate);
            }
        }
    }

    // The short messages, over the pages and at their size.
    Item {
        id: toastLayer
        width: pages.width
        height: pages.height
        scale: pages.scale
        transformOrigin: Item.TopLeft
        z: 1
    }

    // Dialogs, menus, tool tips and the search stand in the window's overlay, which is drawn at the
    // text size as the pages are: it is laid out in a window that much smaller. (The window sets
    // the overlay to its own size whenever it changes; it is set back to the pages' size then.)
    // (A "var": the compiler of this Qt fails on an attached Overlay typed as an Item here.)
    readonly property var _overlay: Overlay.overlay
    function _fitOverlay() {
        const overlay = window._overlay;
        if (!overlay)
            return;
        overlay.transformOrigin = Item.TopLeft;
        overlay.scale = pages.scale;
        if (overlay.width !== pages.width)
            overlay.width = pages.width;
        if (overlay.height !== pages.height)
            overlay.height = pages.height;
    }
    Connections {
        target: window._overlay
        function onWidthChanged() { window._fitOverlay() }
        function onHeightChanged() { window._fitOverlay() }
    }
    // The software renderer (chosen on a machine without a graphics device) draws no shader effect,
    // and the style's shadow effect is one that draws the item it shades: a dialog or menu with a
    // shadow would show without its background. Its popups are drawn without the effect there.
    Item {
        id: rendererInfo // what draws the window is told to items
        readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    }
    function _dropShaderLayers(item) {
        if (!item)
            return;
        if (item.layer.enabled && item.layer.effect)
            item.layer.enabled = false;
        const children = item.children;
        for (let i = 0; i < children.length; ++i)
            window._dropShaderLayers(children[i]);
    }
    Connections {
        target: window._overlay
        enabled: rendererInfo.software
        function onChildrenChanged() {
            const popups = window._overlay.children;
            for (let i = 0; i < popups.length; ++i)
                window._dropShaderLayers(popups[i]);
        }
    }
    Connections {
        target: pages
        function onWidthChanged() { window._fitOverlay() }
        function onHeightChanged() { window._fitOverlay() }
        function onScaleChanged() { window._fitOverlay() }
    }
    Component.onCompleted: {
        _fitOverlay();
        Qt.callLater(window._showStartNotice);
    }

    Connections {
        target: Router
        function onNavigated(operation, path) {
            const page = window.pageFor(path);
            if (operation === "go")
                pages.replace(null, page.item, page.properties, StackView.Immediate);
            else if (operation === "push")
                pages.push(page.item, page.properties);
            else if (operation === "pop" && pages.depth > 1)
                pages.pop();
        }
    }

    Component {
        id: notFound
        Page {
            id: notFoundPage
            property string path: ""
            Column {
                anchors.centerIn: parent
                spacing: 16
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Page not found"
                    font.pixelSize: 22
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: notFoundPage.path
                    textFormat: Text.PlainText
                    opacity: 0.6
                }
                RaisedButton {
                    FocusRing {}
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Back to the library"
                    onClicked: Router.go("/")
                }
            }
        }
    }

    Component {
        id: toastComponent
        Toast { objectName: "windowToast" }
    }
}
