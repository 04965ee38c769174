import QtQuick
import Quilloras.Core

// Keeps the place in a chapter's verse list across a change of layout: the verse at the top of
// the list is noted as the list scrolls, and a list of the same chapter made by the other layout
// opens there.
QtObject {
    id: keeper

    required property ListView list

    readonly property string _chapter: PlaceKeeper.chapterKey(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                                              CurrentLocation.currentSection, CurrentLocation.currentChapter)
    property bool _placed: false

    function _note() {
        if (!_placed || !list.visible || list.count === 0)
            return;
        const index = list.indexAt(list.width / 2, list.contentY + 1);
        if (index < 0)
            return;
        PlaceKeeper.topVerseIndex = index;
        PlaceKeeper.topVerseChapter = _chapter;
    }
    function _place() {
        if (_placed || !list.visible || list.count === 0)
            return;
        _placed = true;
        if (PlaceKeeper.topVerseChapter === _chapter && PlaceKeeper.topVerseIndex > 0)
            list.positionViewAtIndex(Math.min(PlaceKeeper.topVerseIndex, list.count - 1), ListView.Beginning);
    }
    on_ChapterChanged: _placed = false

    property Connections _follow: Connections {
        target: keeper.list
        function onContentYChanged() { keeper._note() }
        function onCountChanged() { Qt.callLater(keeper._place) }
        function onVisibleChanged() { Qt.callLater(keeper._place) }
    }
    Component.onCompleted: Qt.callLater(keeper._place)
}
