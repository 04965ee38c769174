// The UI state holder: its fields, what each operation announces, the address banner's timers and
// the preferences it takes from the cookie store when it is created.
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include "state/ui_state_provider.h"
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestUIState : public QObject {
    Q_OBJECT

private slots:
    void init() { CookieStore::instance().useStorageForTests(QString()); }

    void newHolderHasDefaults();
    void announcements();
    void selectChapterClearsVerseEvenForSameChapter();
    void hidingAndShowingKeepsOrder();
    void showHideColumnsIsACopy();
    void opacityIsStoredBeforeTheOneAnnouncement();
    void bannerTimersAreNeverCancelled();
    void preferencesSurviveRestart();
    void storedMapReplacesDefaultWholly();
    void storedValuesOfWrongFormLeaveDefaults();
};

void TestUIState::newHolderHasDefaults()
{
    UIStateProvider ui;
    QCOMPARE(ui.tableColorOpacity(), 0.5);
    QCOMPARE(ui.visibleColumns(), UIStateProvider::attributeKeys());
    QCOMPARE(UIStateProvider::attributeKeys().size(), 13);
    QCOMPARE(UIStateProvider::attributeKeys().at(4), QString("morph_in_context"));
    QVERIFY(ui.selectedChapter().isNull());
    QVERIFY(ui.selectedSlokaNo().isNull());
    QVERIFY(ui.apiUrl().isNull());
    QVERIFY(!ui.isLeftCollapsed());
    QVERIFY(!ui.isRightCollapsed());
    // Creating the holder reads the preferences but writes none.
    QCOMPARE(CookieStore::instance().cookieString(), QString(""));
}

void TestUIState::announcements()
{
    UIStateProvider ui;
    QSignalSpy spy(&ui, &UIStateProvider::changed);
    auto count = [&] {
        const int n = int(spy.count());
        spy.clear();
        return n;
    };

    ui.setIsLeftCollapsed(true);
    QCOMPARE(count(), 0);
    QVERIFY(ui.isLeftCollapsed());

    ui.setIsRightCollapsed(true);
    QCOMPARE(count(), 1);
    QVERIFY(ui.isRightCollapsed());

    ui.selectSloka("3");
    QCOMPARE(count(), 1);

    ui.setColumnVisibility("no_such_key", false);
    QCOMPARE(count(), 0);
    QCOMPARE(ui.visibleColumns(), UIStateProvider::attributeKeys());
    QVERIFY(!CookieManager::readCookie("COLUMN_VISIBILITY").has_value());

    ui.setColumnVisibility("samAsa", false);
    QCOMPARE(count(), 1);
}

void TestUIState::selectChapterClearsVerseEvenForSameChapter()
{
    UIStateProvider ui;
    ui.selectChapter("2");
    ui.selectSloka("7");
    QSignalSpy spy(&ui, &UIStateProvider::changed);
    ui.selectChapter("2");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(ui.selectedChapter(), QString("2"));
    QVERIFY(ui.selectedSlokaNo().isNull());
}

void TestUIState::hidingAndShowingKeepsOrder()
{
    UIStateProvider ui;
    QStringList withoutPoem = UIStateProvider::attributeKeys();
    withoutPoem.removeAt(1);

    ui.setColumnVisibility("poem", false);
    QCOMPARE(ui.visibleColumns(), withoutPoem);
    ui.setColumnVisibility("poem", true);
    QCOMPARE(ui.visibleColumns(), UIStateProvider::attributeKeys());
    QCOMPARE(ui.visibleColumns().at(1), QString("poem"));
}

void TestUIState::showHideColumnsIsACopy()
{
    UIStateProvider ui;
    const UIStateProvider::ColumnMap before = ui.showHideColumns();
    const QVariantList beforeForQml = ui.showHideColumnsList();
    ui.setColumnVisibility("anvaya_no", false);

    QCOMPARE(before.front().first, QString("anvaya_no"));
    QVERIFY(before.front().second);
    QVERIFY(beforeForQml.front().toMap().value("visible").toBool());
    QVERIFY(!ui.showHideColumns().front().second);
    QCOMPARE(ui.showHideColumnsList().size(), 13);
}

void TestUIState::opacityIsStoredBeforeTheOneAnnouncement()
{
    UIStateProvider ui;
    QStringList seenAtAnnouncement;
    connect(&ui, &UIStateProvider::changed, this,
        [&] { seenAtAnnouncement << CookieManager::readCookie("TABLE_OPACITY").value_or("absent"); });
    ui.setTableColorOpacity(0.8);
    QCOMPARE(seenAtAnnouncement, QStringList { "0.8" });
    QCOMPARE(ui.tableColorOpacity(), 0.8);
}

void TestUIState::bannerTimersAreNeverCancelled()
{
    UIStateProvider ui;
    QElapsedTimer clock;
    QList<std::pair<qint64, QString>> seen;
    connect(&ui, &UIStateProvider::changed, this, [&] { seen.append({ clock.elapsed(), ui.apiUrl() }); });

    clock.start();
    ui.showApiUrl("A");
    QTest::qWait(2000);
    ui.showApiUrl("B");
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 4, 6000);

    QCOMPARE(seen[0].second, QString("A"));
    QCOMPARE(seen[1].second, QString("B"));
    QVERIFY(seen[2].second.isNull()); // A's timer clears B one second after B was set
    QVERIFY(seen[3].second.isNull()); // B's own timer clears it once more
    QVERIFY2(seen[2].first >= 2900 && seen[2].first < 3900, qPrintable(QString::number(seen[2].first)));
    QVERIFY2(seen[3].first >= 4900 && seen[3].first < 6000, qPrintable(QString::number(seen[3].first)));
}

void TestUIState::preferencesSurviveRestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    {
        UIStateProvider ui;
        ui.setColumnVisibility("poem", false);
        ui.setTableColorOpacity(0.8); // must not erase the stored visibility
        ui.setColumnVisibility("hindi_meaning", false);
    }

    CookieStore::instance().useStorageForTests(path); // a new process over the same store file
    UIStateProvider restarted;
    QStringList expected = UIStateProvider::attributeKeys();
    expected.removeAll("poem");
    expected.removeAll("hindi_meaning");
    QCOMPARE(restarted.visibleColumns(), expected);
    QCOMPARE(restarted.showHideColumns().size(), size_t(13));
    QCOMPARE(restarted.tableColorOpacity(), 0.8);
}

void TestUIState::storedMapReplacesDefaultWholly()
{
    CookieStore::instance().assign(R"(COLUMN_VISIBILITY={"poem":true,"extra_key":true}; path=/)");
    UIStateProvider ui;
    QCOMPARE(ui.visibleColumns(), (QStringList { "poem", "extra_key" }));

    QSignalSpy spy(&ui, &UIStateProvider::changed);
    ui.setColumnVisibility("anvaya_no", true); // unknown to this holder now
    QCOMPARE(spy.count(), 0);
    QCOMPARE(ui.visibleColumns(), (QStringList { "poem", "extra_key" }));
}

void TestUIState::storedValuesOfWrongFormLeaveDefaults()
{
    CookieStore::instance().assign(R"(COLUMN_VISIBILITY={"poem":"no"}; path=/)");
    CookieStore::instance().assign("TABLE_OPACITY=2.5; path=/");
    UIStateProvider ui;
    QCOMPARE(ui.visibleColumns(), UIStateProvider::attributeKeys());
    QCOMPARE(ui.tableColorOpacity(), 0.5);
}

QTEST_GUILESS_MAIN(TestUIState)
#include "tst_ui_state.moc"
