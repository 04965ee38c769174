import QtQuick
import Quilloras

// A small line icon drawn on a canvas (the style ships no icon set).
// kind: "chevronLeft", "chevronRight", "expandMore", "expandLess", "book", "library",
// "openBook", "eye", "eyeOff", "download", "copy", "search", "close", "display" (a half-filled circle), "more" (three dots),
// "bookmark", "bookmarked" (filled), "note" (a page with lines), "study" (a page with a bookmark).
Canvas {
    id: glyph

    property string kind: ""
    property color color: Theme.icon
    property real lineWidth: 2

    implicitWidth: 24
    implicitHeight: 24

    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const s = Math.min(width, height) / 24;
        ctx.save();
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2);
        ctx.scale(s, s);
        ctx.strokeStyle = color;
        ctx.fillStyle = color;
        ctx.lineWidth = lineWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.beginPath();
        switch (kind) {
        case "chevronLeft":
            ctx.moveTo(15, 5); ctx.lineTo(8, 12); ctx.lineTo(15, 19);
            break;
        case "chevronRight":
            ctx.moveTo(9, 5); ctx.lineTo(16, 12); ctx.lineTo(9, 19);
            break;
        case "expandMore":
            ctx.moveTo(6, 9); ctx.lineTo(12, 15); ctx.lineTo(18, 9);
            break;
        case "expandLess":
            ctx.moveTo(6, 15); ctx.lineTo(12, 9); ctx.lineTo(18, 15);
            break;
        case "book":
            ctx.rect(6, 3, 13, 18);
            ctx.moveTo(9, 3); ctx.lineTo(9, 21);
            break;
        case "library":
            ctx.rect(3, 4, 4, 16);
            ctx.rect(9, 4, 4, 16);
            ctx.moveTo(15, 5); ctx.lineTo(18.5, 4); ctx.lineTo(22, 19); ctx.lineTo(18.5, 20); ctx.closePath();
            break;
        case "openBook":
            ctx.moveTo(12, 7); ctx.lineTo(12, 20);
            ctx.moveTo(12, 7); ctx.quadraticCurveTo(7, 4, 2, 6); ctx.lineTo(2, 18);
            ctx.quadraticCurveTo(7, 16, 12, 20); ctx.quadraticCurveTo(17, 16, 22, 18);
            ctx.lineTo(22, 6); ctx.quadraticCurveTo(17, 4, 12, 7);
            break;
        case "eye":
        case "eyeOff":
            ctx.moveTo(2, 12); ctx.quadraticCurveTo(12, 2, 22, 12); ctx.quadraticCurveTo(12, 22, 2, 12);
            ctx.moveTo(15, 12); ctx.arc(12, 12, 3, 0, 2 * Math.PI);
            if (kind === "eyeOff") {
                ctx.moveTo(4, 3); ctx.lineTo(20, 21);
            }
            break;
        case "download":
            ctx.moveTo(12, 3); ctx.lineTo(12, 15);
            ctx.moveTo(7, 10); ctx.lineTo(12, 15); ctx.lineTo(17, 10);
            ctx.moveTo(4, 20); ctx.lineTo(20, 20);
            break;
        case "copy":
            ctx.rect(8, 8, 12, 13);
            ctx.moveTo(5, 16); ctx.lineTo(4, 16); ctx.lineTo(4, 3); ctx.lineTo(15, 3); ctx.lineTo(15, 5);
            break;
        case "search":
            ctx.moveTo(16, 10);
            ctx.arc(10, 10, 6, 0, 2 * Math.PI);
            ctx.moveTo(14.5, 14.5); ctx.lineTo(20, 20);
            break;
        case "display":
            ctx.moveTo(20, 12);
            ctx.arc(12, 12, 8, 0, 2 * Math.PI);
            ctx.stroke();
            ctx.beginPath();
            ctx.moveTo(12, 4);
            ctx.arc(12, 12, 8, -Math.PI / 2, Math.PI / 2);
            ctx.closePath();
            ctx.fill();
            break;
        case "more":
            for (const y of [5, 12, 19]) {
                ctx.moveTo(14, y);
                ctx.arc(12, y, 2, 0, 2 * Math.PI);
            }
            ctx.fill();
            break;
        case "bookmark":
        case "bookmarked":
            ctx.moveTo(6, 3); ctx.lineTo(18, 3); ctx.lineTo(18, 21); ctx.lineTo(12, 16); ctx.lineTo(6, 21); ctx.closePath();
            if (kind === "bookmarked")
                ctx.fill();
            break;
        case "note":
            ctx.rect(5, 3, 14, 18);
            ctx.moveTo(8, 8); ctx.lineTo(16, 8);
            ctx.moveTo(8, 12); ctx.lineTo(16, 12);
            ctx.moveTo(8, 16); ctx.lineTo(13, 16);
            break;
        case "study":
            ctx.rect(4, 3, 16, 18);
            ctx.moveTo(12, 3); ctx.lineTo(12, 11); ctx.lineTo(14.5, 9); ctx.lineTo(17, 11); ctx.lineTo(17, 3);
            ctx.moveTo(7, 15); ctx.lineTo(17, 15);
            break;
        case "close":
            ctx.moveTo(6, 6); ctx.lineTo(18, 18);
            ctx.moveTo(18, 6); ctx.lineTo(6, 18);
            break;
        }
        ctx.stroke();
        ctx.restore();
    }
}
