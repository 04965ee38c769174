import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtTest

// The table's save dialog needs modules of its own at run time (the non-native file dialog is a QML
// implementation built on a folder model); a missing one leaves the download button doing nothing.
Item {
    id: root
    width: 1000
    height: 700

    FileDialog {
        id: dialog
        fileMode: FileDialog.SaveFile
        nameFilters: ["Excel workbook (*.xlsx)"]
    }

    TestCase {
        name: "SaveDialog"
        when: windowShown

        function test_opens() {
            dialog.parentWindow = root.Window.window; // the test's root is put into its window after creation
            dialog.open();
            tryCompare(dialog, "visible", true);
            dialog.close();
            tryCompare(dialog, "visible", false);
        }
    }
}
