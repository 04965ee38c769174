pragma Singleton

import QtQuick
import Quilloras
import Quilloras.Core

// The colours of the views, by role, for the light and the dark theme; the UI state's darkMode
// chooses. Views take their colours from here only. The word colours themselves are drawn by the
// table's row source and WordShade, which mix them into the dark surface in the dark theme.
QtObject {
    readonly property bool dark: UIStateProvider.darkMode

    // Pages, cards, panels.
    readonly property color surface: dark ? "#121212" : "#FAFAFA"
    readonly property color card: dark ? WordShade.surface : "white"
    readonly property color surfaceVariant: dark ? "#2C2C2C" : "#EEEEEE" // the table's row labels
    readonly property color cardChosen: dark ? "#5C4A12" : "#FFC107" // a chosen chapter or verse card
    readonly property color cardChosenSoft: dark ? "#4A3F1A" : "#ffe9a8" // a chosen chapter (phone)
    readonly property color hoverTint: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)
    readonly property color pressTint: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color shadow: dark ? Qt.rgba(0, 0, 0, 0.5) : Qt.rgba(0, 0, 0, 0.12)
    readonly property color shadowSoft: dark ? Qt.rgba(0, 0, 0, 0.3) : Qt.rgba(0, 0, 0, 0.06)

    // Text and icons on those surfaces.
    readonly property color text: dark ? WordShade.text : "#212121"
    readonly property color textStrong: dark ? WordShade.text : "black"
    readonly property color textPhone: dark ? WordShade.text : "#1c1b1f" // the phone screens' text
    readonly property color textVariant: dark ? "#C9C5CE" : "#49454f"
    readonly property color textMuted: dark ? Qt.rgba(1, 1, 1, 0.6) : Qt.rgba(0, 0, 0, 0.54)
    readonly property color textFaint: dark ? Qt.rgba(1, 1, 1, 0.62) : Qt.rgba(0, 0, 0, 150 / 255)
    readonly property color textSubtle: dark ? "#B8BBD0" : "#5c5f75"
    readonly property color icon: dark ? "#D0D0D0" : "#424242"
    readonly property color iconMuted: dark ? "#B0BEC5" : "#455A64"

    // Lines.
    readonly property color outline: dark ? "#3C3C3C" : "#E0E0E0"
    readonly property color outlineStrong: dark ? "#555555" : "#BDBDBD"
    readonly property color outlineMuted: dark ? "#757575" : "#9e9e9e"

    // The desktop app bar, the table's header, the title bars of the dictionary.
    readonly property color appBar: dark ? "#1A237E" : "#3F51B5"
    readonly property color textOnAppBar: "white"
    readonly property color textOnPrimary: "white" // on the primary colour and on tooltips
    readonly property color headerCell: dark ? "#37474F" : "#90A4AE"
    readonly property color headerLine: dark ? "#263238" : "#78909C"
    readonly property color mobileAppBar: dark ? "#1E1E1E" : "#fefbff"
    readonly property color bottomBar: dark ? "#1E1E24" : "#f3f0fa"

    // Marks.
    readonly property color selection: dark ? "#64B5F6" : "#1565C0" // the selected word
    readonly property color selectionHeading: "#1565C0" // the selected word's heading, under white text (5.7:1)
    readonly property color selectionFill: dark ? "#3364B5F6" : "#221565C0"
    readonly property color accent: dark ? "#90CAF9" : "#2196f3" // the phone's panel border, chosen chip
    readonly property color navigationChosen: dark ? "#9FA8DA" : "#3f51b5"
    readonly property color link: dark ? WordShade.link : "#283593" // on word cells
    readonly property color linkHovered: dark ? "white" : "#1A237E"
    readonly property color linkMobile: dark ? "#9FA8DA" : "#3f51b5"
    readonly property color linkMobilePressed: dark ? "#C5CAE9" : "#1565c0"
    readonly property color rowPressed: dark ? Qt.rgba(0.56, 0.79, 0.98, 0.25) : Qt.rgba(0.13, 0.59, 0.95, 0.2)
    readonly property color rowHovered: dark ? Qt.rgba(0.56, 0.79, 0.98, 0.12) : Qt.rgba(0.13, 0.59, 0.95, 0.1)
    readonly property color rowChosen: dark ? Qt.rgba(1, 0.76, 0.03, 0.22) : Qt.rgba(1, 0.76, 0.03, 0.3)
    readonly property color highlight: dark ? "#5C4A12" : "#ffe9a8" // a search hit's matched text
    readonly property color textOnHighlight: dark ? "#FFF3C4" : "#1a237e"
    readonly property color shown: dark ? "#81C784" : "#2E7D32" // a shown attribute row
    readonly property color hidden: dark ? "#E57373" : "#C62828" // a hidden one
    readonly property color error: dark ? "#EF9A9A" : "#C62828"
    readonly property color focusRing: dark ? "#FFB74D" : "#E65100" // keyboard focus, in both themes
    readonly property color studyMark: dark ? "#CE93D8" : "#8E24AA" // a verse or word with a note or bookmark

    // Short messages and the dialogs' dim.
    readonly property color toast: dark ? "#E0E0E0" : "#323232"
    readonly property color textOnToast: dark ? "#212121" : "white"
    readonly property color dim: dark ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(0, 0, 0, 0.028) // a dialog's shadow layers
}
