import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras

// The study's choices (book names, a verse's words) come from content: shown as written.
TestCase {
    id: testCase
    name: "PlainComboBox"
    when: windowShown

    Component {
        id: boxComponent
        PlainComboBox {
            width: 300
            model: ["Every book", "<b>Gita</b><img src='http://127.0.0.1:1/p.png'>"]
        }
    }

    function test_choicesReadAsWritten() {
        const box = createTemporaryObject(boxComponent, testCase.parent);
        box.popup.open();
        tryVerify(() => box.popup.opened);
        let text = null;
        tryVerify(() => {
            const choice = findChild(box.popup.contentItem, "choice1");
            text = choice ? findChild(choice, "choiceText") : null;
            return text !== null;
        });
        compare(text.text, "<b>Gita</b><img src='http://127.0.0.1:1/p.png'>");
        compare(text.textFormat, Text.PlainText);
        compare(text.font.bold, false);
        mouseClick(findChild(box.popup.contentItem, "choice1"));
        compare(box.currentIndex, 1);
    }
}
