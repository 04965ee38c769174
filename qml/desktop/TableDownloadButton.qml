import QtQuick
import QtQuick.Controls
import Quilloras

// The analysis table's download button, in the first column's heading.
ToolButton {
    // True while a dialog the button opens shows: no tooltip over it.
    property bool dialogShowing: false

    FocusRing {}
    objectName: "downloadButton"
    contentItem: IconGlyph { kind: "download"; color: Theme.textOnAppBar }
    ToolTip.visible: hovered && !dialogShowing
    ToolTip.text: "Download table as Excel"
}
