import QtQuick
import QtQuick.Controls
import Quilloras.Core

// The script the Sanskrit texts are shown in: Devanagari as stored, a Latin scheme or another
// Indic script. The choice is the UI state's, and remembered with the other preferences.
ComboBox {
    id: chooser
    objectName: "scriptChooser"

    model: Transliterator.schemes
    textRole: "label"
    valueRole: "key"
    // Follows the UI state, also when the script is changed elsewhere (--script, a test).
    currentIndex: count > 0 ? indexOfValue(UIStateProvider.script) : -1
    implicitWidth: 136
    font.capitalization: Font.MixedCase
    ToolTip.text: "Script of the Sanskrit texts"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    Accessible.name: "Script"

    onActivated: index => UIStateProvider.script = valueAt(index)
}
