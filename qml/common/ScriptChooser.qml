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
    currentIndex: indexOfValue(UIStateProvider.script)
    implicitWidth: 150
    font.capitalization: Font.MixedCase
    ToolTip.text: "Script of the Sanskrit texts"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    Accessible.name: "Script"

    onActivated: UIStateProvider.script = currentValue
    // The model is set after the first value is read: find the stored script again then.
    onModelChanged: currentIndex = indexOfValue(UIStateProvider.script)
}
