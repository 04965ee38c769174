import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core

// The metre line keeps its link after the name and inside the line at every width, narrow phone
// screens included, and the link shows the scansion.
TestCase {
    id: testCase
    name: "MetreLine"
    when: windowShown

    Component {
        id: lineComponent
        MetreLine {
            lines: ["धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः ।", "मामकाः पाण्डवाश्चैव किमकुर्वत सञ्जय ॥ १ ॥"]
        }
    }

    function test_linkFollowsTheNameAtEveryWidth_data() {
        return [{ tag: "desktop", width: 900 }, { tag: "phone", width: 376 }, { tag: "narrow", width: 150 },
                { tag: "narrower than the link", width: 40 }];
    }
    function test_linkFollowsTheNameAtEveryWidth(data) {
        const line = createTemporaryObject(lineComponent, testCase.parent, { width: data.width });
        verify(line.visible, "no metre for a śloka: " + line.summary);
        const name = findChild(line, "metreName");
        const link = findChild(line, "scansionToggle");
        verify(name.text.startsWith("Metre: "), name.text);
        tryVerify(() => link.width > 0);
        verify(name.x >= 0, "name starts at " + name.x);
        verify(name.width >= 0);
        compare(link.x, name.x + name.width + 8);
        if (data.width >= link.width + 8)
            verify(link.x + link.width <= data.width + 0.5, "link ends at " + (link.x + link.width));
        if (data.width >= 376)
            verify(!name.truncated, "the name is cut at " + data.width);
        else
            verify(name.truncated || name.width === name.implicitWidth);
    }

    function test_linkShowsTheScansion() {
        const line = createTemporaryObject(lineComponent, testCase.parent, { width: 600 });
        compare(findChild(line, "scansionLine"), null);
        mouseClick(findChild(line, "scansionToggle"));
        tryVerify(() => findChild(line, "scansionLine") !== null);
        verify(line.showScansion);
    }
}
