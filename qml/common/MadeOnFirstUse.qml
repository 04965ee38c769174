import QtQuick

// An object made from the file `source`, under `host`, the first time get() asks for it, then kept.
// made() is emitted once, when it has been made.
QtObject {
    id: maker

    property url source
    property QtObject host: null
    property var initialProperties: ({})
    // The object once it has been asked for; null before.
    property var object: null
    signal made(var object)

    function get() {
        if (!object) {
            const component = Qt.createComponent(source);
            if (component.status !== Component.Ready) {
                console.warn(component.errorString());
                return null;
            }
            object = component.createObject(host, initialProperties);
            made(object);
        }
        return object;
    }
}
