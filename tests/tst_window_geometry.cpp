/*
 * Table-driven checks of two WindowGeometry functions. fit places a wanted rectangle inside an
 * available one, and isStartable accepts a stored rectangle only above a width threshold. Each
 * data function names its rows, and the matching test compares the result with the row's expected
 * value.
 */
#include "shell/window_geometry.h"
#include <QtTest>

// The main window's opening geometry: a remembered or requested size never exceeds the screen.
class TestWindowGeometry : public QObject {
    Q_OBJECT

private slots:
    void fit_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // The screen starts at y = 32, so rows that reach above it are moved down to 32.
        const QRect screen(0, 32, 1920, 1048); // below a 32-pixel panel
        QTest::newRow("fits as it is") << QRect(100, 100, 1280, 800) << screen << QRect(100, 100, 1280, 800);
        QTest::newRow("stored 32767 square") << QRect(0, 0, 32767, 32767) << screen << screen;
        // 1000 + 1280 = 2280 is past 1920, so x moves to 1920 − 1280 = 640 and the size stays the
        // same.
        QTest::newRow("too wide, moved left") << QRect(1000, 100, 1280, 800) << screen << QRect(640, 100, 1280, 800);
        QTest::newRow("above the panel") << QRect(10, 0, 800, 600) << screen << QRect(10, 32, 800, 600);
        QTest::newRow("off to the left and top") << QRect(-500, -500, 400, 300) << screen << QRect(0, 32, 400, 300);
        // A 10×10 window grows to the 320×240 minimum and keeps its position.
        QTest::newRow("tiny grows to the minimum") << QRect(5, 40, 10, 10) << screen << QRect(5, 40, 320, 240);
        // When the screen is smaller than the minimum, the screen's size wins.
        QTest::newRow("screen smaller than the minimum")
            << QRect(0, 0, 1280, 800) << QRect(0, 0, 200, 100) << QRect(0, 0, 200, 100);
        QTest::newRow("picture bound") << QRect(0, 0, 99999, 99999) << QRect(0, 0, 4096, 4096)
                                       << QRect(0, 0, 4096, 4096);
        QTest::newRow("invalid stays invalid") << QRect() << screen << QRect();
    }
    void fit()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(WindowGeometry::fit(wanted, available), expected);
    }

    void startable_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("startable");
        QTest::newRow("desktop width") << QRect(0, 0, 1280, 800) << true;
        QTest::newRow("phone width") << QRect(0, 0, 400, 800) << false;
        // The threshold 800 must be exceeded, so a width of exactly 800 fails. The flat strip
        // fails despite its width, so height counts too.
        QTest::newRow("exactly 800 wide is the phone layout") << QRect(0, 0, 800, 800) << false;
        QTest::newRow("flat strip") << QRect(0, 0, 1280, 50) << false;
        QTest::newRow("nothing stored") << QRect() << false;
    }
    void startable()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, startable);
        QCOMPARE(WindowGeometry::isStartable(stored, 800), startable);
    }
};

QTEST_APPLESS_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
