import QtQuick
import QtQuick.Controls

// A raised button. The style draws the raised box through a shader effect, which the software
// renderer (chosen on a machine without a graphics device) cannot draw: there the button is flat,
// and keeps the flat style's hover and press feedback.
Button {
    flat: GraphicsInfo.api === GraphicsInfo.Software
}
