import QtQuick
import Quilloras

// A small line icon drawn in place, so the mobile screens need no image files.
// name: "book", "menuBook", "bookOutlined", "expandMore", "arrowBack", "home", "table", "chart".
Canvas {
    id: icon

    property string name: "book"
    property color color: Theme.textVariant

    implicitWidth: 24
    implicitHeight: 24
    antialiasing: true

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    // The page lines of the open book are drawn in the card's colour.
    readonly property color _cardColor: Theme.card
    on_CardColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const s = Math.min(width, height) / 24;
        ctx.save();
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2);
        ctx.scale(s, s);
        ctx.strokeStyle = icon.color;
        ctx.fillStyle = icon.color;
        ctx.lineWidth = 2;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        switch (icon.name) {
        case "book":
            ctx.fillRect(5, 3, 14, 18);
            ctx.clearRect(8, 6, 8, 2);
            break;
        case "menuBook":
        case "bookOutlined":
            ctx.beginPath();
            ctx.moveTo(12, 6);
            ctx.quadraticCurveTo(7, 3.5, 2.5, 5);
            ctx.lineTo(2.5, 19);
            ctx.quadraticCurveTo(7, 17.5, 12, 20);
            ctx.quadraticCurveTo(17, 17.5, 21.5, 19);
            ctx.lineTo(21.5, 5);
            ctx.quadraticCurveTo(17, 3.5, 12, 6);
            ctx.lineTo(12, 20);
            if (icon.name === "menuBook") {
                ctx.fill();
                ctx.strokeStyle = icon._cardColor;
                ctx.lineWidth = 1.2;
                ctx.beginPath();
                ctx.moveTo(12, 6.5);
                ctx.lineTo(12, 19);
            }
            ctx.stroke();
            break;
        case "expandMore":
            ctx.beginPath();
            ctx.moveTo(6, 9);
            ctx.lineTo(12, 15);
            ctx.lineTo(18, 9);
            ctx.stroke();
            break;
        case "arrowBack":
            ctx.beginPath();
            ctx.moveTo(20, 12);
            ctx.lineTo(4.5, 12);
            ctx.moveTo(11, 5);
            ctx.lineTo(4, 12);
            ctx.lineTo(11, 19);
            ctx.stroke();
            break;
        case "home":
            ctx.beginPath();
            ctx.moveTo(3, 11);
            ctx.lineTo(12, 3.5);
            ctx.lineTo(21, 11);
            ctx.moveTo(5.5, 9.5);
            ctx.lineTo(5.5, 20);
            ctx.lineTo(18.5, 20);
            ctx.lineTo(18.5, 9.5);
            ctx.stroke();
            ctx.fillRect(10, 14, 4, 6);
            break;
        case "table":
            ctx.strokeRect(3, 4, 18, 16);
            ctx.beginPath();
            ctx.moveTo(3, 9.5);
            ctx.lineTo(21, 9.5);
            ctx.moveTo(3, 15);
            ctx.lineTo(21, 15);
            ctx.moveTo(9, 4);
            ctx.lineTo(9, 20);
            ctx.stroke();
            break;
        case "chart":
            ctx.beginPath();
            ctx.moveTo(3, 3);
            ctx.lineTo(3, 21);
            ctx.lineTo(21, 21);
            ctx.stroke();
            ctx.fillRect(6.5, 12, 3, 7);
            ctx.fillRect(11.5, 7, 3, 12);
            ctx.fillRect(16.5, 14, 3, 5);
            break;
        }
        ctx.restore();
    }
}
