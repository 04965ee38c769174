// The text size preference: stepped by tenths within its range, remembered, stored values checked.
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include "state/ui_state_provider.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTextScale : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so every test starts from the test storage rather than from what the
    // last one left.
    void init() { CookieStore::instance().useStorageForTests(QString()); }

    void stepsStayInRangeAndAnnounceChangesOnly()
    {
        UIStateProvider ui;
        QCOMPARE(ui.textScale(), 1.0);
        QSignalSpy changed(&ui, &UIStateProvider::textScaleChanged);
        for (int i = 0; i < 20; ++i)
            ui.stepTextScale(1);
        QCOMPARE(ui.textScale(), CookieManager::maxTextScale);
        // From 1.0, each step of a tenth up to 2.0 is a change, ten in all; the other ten steps
        // hit the top and emit nothing.
        QCOMPARE(changed.size(), 10); // 1.1 .. 2.0; the steps past the top change nothing
        // A step of 0 returns to the usual size, 1.0.
        ui.stepTextScale(0);
        QCOMPARE(ui.textScale(), 1.0);
        // A value set out of range is clamped to the limit, unlike a stored value out of range,
        // which falls back to 1.0 (see below).
        ui.setTextScale(0.1);
        QCOMPARE(ui.textScale(), CookieManager::minTextScale);
        ui.setTextScale(1.26); // a tenth at a time
        QCOMPARE(ui.textScale(), 1.3);
    }

    void rememberedAcrossRuns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cookies.txt");
        CookieStore::instance().useStorageForTests(path);
        {
            UIStateProvider ui;
            ui.setTextScale(1.5);
            ui.setTableColorOpacity(0.7);
        }
        // Pointing the store at the same file again reads it back, as a new run would.
        CookieStore::instance().useStorageForTests(path);
        UIStateProvider restarted;
        QCOMPARE(restarted.textScale(), 1.5);
        QCOMPARE(restarted.tableColorOpacity(), 0.7);
        // Leaves the store as init() set it, so the file's values do not reach later tests.
        CookieStore::instance().useStorageForTests(QString());
    }

    void storedValuesOfWrongFormGiveTheUsualSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not a number") << "big";
        QTest::newRow("too small") << "0.5";
        QTest::newRow("too large") << "3.0";
        QTest::newRow("nan") << "nan";
    }
    void storedValuesOfWrongFormGiveTheUsualSize()
    {
        QFETCH(QString, stored);
        // The value is written straight into the store, bypassing the setter's checks, so the
        // provider meets it only as it reads the store.
        CookieStore::instance().assign(
            CookieManager::cookieDefinition(CookieManager::textScaleName, stored, QDateTime::currentDateTimeUtc()));
        QCOMPARE(UIStateProvider().textScale(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestTextScale)
#include "tst_text_scale.moc"
