pragma Singleton

import QtQuick

// Where the reader is in the views, kept while the window changes between the desktop and the
// phone layouts (each layout makes its own views): the unfolded entries of the library, the verse
// at the top of the verse list, the page of the phone's analysis screen and the open dictionary.
QtObject {
    // The unfolded entries of the library, as BookTreeModel's unfoldedKeys.
    property var unfoldedKeys: []
    // The verse list's first verse in view (its index), for the chapter it was kept for.
    property int topVerseIndex: 0
    property string topVerseChapter: ""
    // The phone's analysis screen: 0 the words, 1 the graph.
    property int analysisPage: 0
    // The dictionary open in either layout (the desktop's dialog, the phone's screen) as
    // {word, tab, typed}: the word it shows, its chosen tab and the text typed in its field but not
    // sent; null when none is open. The open view (the owner) keeps it up to date and drops it when
    // the reader closes the view; a change of layout leaves it for the other layout's view, which
    // opens the same and becomes its owner.
    property var openDictionary: null
    property var _dictionaryOwner: null

    function keepDictionary(owner, word, tab, typed) {
        _dictionaryOwner = owner;
        openDictionary = { word: word, tab: tab, typed: typed };
    }
    function dropDictionary(owner) {
        if (owner !== _dictionaryOwner)
            return;
        _dictionaryOwner = null;
        openDictionary = null;
    }

    // The chapter of the verse list, as one text.
    function chapterKey(book, part, section, chapter) {
        return [book, part, section, chapter].join("\n");
    }

    // The key of a library entry (see BookTreeModel.unfoldedKeys): `names` are the entry's and its
    // earlier siblings' names, the last one the entry's own.
    function entryKey(parentKey, kind, names) {
        const name = names[names.length - 1];
        const earlier = names.slice(0, -1).filter(n => n === name).length;
        return parentKey + "/" + kind + ":" + name.length + ":" + name + "#" + earlier;
    }
    function isUnfolded(key) {
        return unfoldedKeys.indexOf(key) >= 0;
    }
    function toggle(key) {
        const keys = unfoldedKeys.slice();
        const at = keys.indexOf(key);
        if (at >= 0)
            keys.splice(at, 1);
        else
            keys.push(key);
        unfoldedKeys = keys;
    }
}
