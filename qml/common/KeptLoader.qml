import QtQuick

// A loader that makes its item the first time it is shown, then keeps it while hidden: what a start
// does not show, it does not make.
Loader {
    active: false
    onVisibleChanged: if (visible) active = true
    Component.onCompleted: if (visible) active = true
}
