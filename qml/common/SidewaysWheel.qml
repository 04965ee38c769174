import QtQuick

// Moves a strip that scrolls only sideways (switches, word chips, tabs) with the ordinary wheel:
// turning the wheel down moves it to the right, up to the left. A sideways wheel moves it too.
WheelHandler {
    id: handler

    property Flickable flickable: null

    target: null
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: event => {
        const f = handler.flickable;
        if (!f || f.contentWidth <= f.width)
            return;
        const delta = event.pixelDelta.x !== 0 || event.pixelDelta.y !== 0
                ? (event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.pixelDelta.x)
                : (event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x) / 120 * 48;
        const first = f.originX - f.leftMargin;
        const last = f.originX + f.contentWidth + f.rightMargin - f.width;
        f.contentX = Math.max(first, Math.min(last, f.contentX - delta));
    }
}
