// The UI state holder: its fields, what each operation announces, the address banner's timers and
// the preferences it takes from the cookie store when it is created.
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include "state/ui_state_provider.h"
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Every test builds its own UIStateProvider; the CookieStore singleton is the only state the tests
// share. Several tests fill that store with assign() before constructing the holder, because the
// holder reads its preferences when it is created.
class TestUIState : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before each test slot. Re-pointing the store at an empty path gives
    // every test an empty store, so nothing one test saves becomes another's starting preferences.
    void init() { CookieStore::instance().useStorageForTests(QString()); }

    void newHolderHasDefaults();
    void announcements();
    void eachChangeAnnouncesItsGroup();
    void switchModelFollowsTheMap();
    void selectChapterClearsVerseEvenForSameChapter();
    void hidingAndShowingKeepsOrder();
    void showHideColumnsIsACopy();
    void opacityIsStoredBeforeTheOneAnnouncement();
    void bannerTimersAreNeverCancelled();
    void preferencesSurviveRestart();
    void storedMapReplacesDefaultWholly();
    void storedValuesOfWrongFormLeaveDefaults_data();
    void storedValuesOfWrongFormLeaveDefaults();
};

// Over an empty store, a holder has half opacity and all thirteen attribute keys visible in
// attributeKeys order. It has no chapter, verse or address, and both panels are open.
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
    // Returns the changed() emissions since its last call and clears the spy, so each check counts
    // only the one operation before it.
    auto count = [&] {
        const int n = int(spy.count());
        spy.clear();
        return n;
    };

    // The left panel changes state without emitting changed(), while the right panel emits it
    // once; the test pins both.
    ui.setIsLeftCollapsed(true);
    QCOMPARE(count(), 0);
    QVERIFY(ui.isLeftCollapsed());

    ui.setIsRightCollapsed(true);
    QCOMPARE(count(), 1);
    QVERIFY(ui.isRightCollapsed());

    ui.selectSloka("3");
    QCOMPARE(count(), 1);

    // A key the map lacks changes nothing: there is no emission, the visible list stays the same,
    // and no COLUMN_VISIBILITY preference is written.
    ui.setColumnVisibility("no_such_key", false);
    QCOMPARE(count(), 0);
    QCOMPARE(ui.visibleColumns(), UIStateProvider::attributeKeys());
    QVERIFY(!CookieManager::readCookie("COLUMN_VISIBILITY").has_value());

    ui.setColumnVisibility("samAsa", false);
    QCOMPARE(count(), 1);
}

// Each case gets a fresh holder with spies on the five group signals and on changed(). An
// operation must emit its own group once and changed() once; an operation with an empty group must
// emit nothing at all.
void TestUIState::eachChangeAnnouncesItsGroup()
{
    // Each operation announces its own group once, then changed() once; no other group.
    const QList<QByteArray> groups { "selectionChanged", "panelsChanged", "tableColorOpacityChanged",
        "columnVisibilityChanged", "apiUrlChanged" };
    struct Case {
        const char* name;
        std::function<void(UIStateProvider&)> operation;
        QByteArray group; // "" when nothing is announced
    };
    const QList<Case> cases {
        { "selectChapter", [](UIStateProvider& ui) { ui.selectChapter("2"); }, "selectionChanged" },
        { "selectSloka", [](UIStateProvider& ui) { ui.selectSloka("4"); }, "selectionChanged" },
        { "isRightCollapsed", [](UIStateProvider& ui) { ui.setIsRightCollapsed(true); }, "panelsChanged" },
        { "isLeftCollapsed", [](UIStateProvider& ui) { ui.setIsLeftCollapsed(true); }, "" },
        { "opacity", [](UIStateProvider& ui) { ui.setTableColorOpacity(0.3); }, "tableColorOpacityChanged" },
        { "hide a row", [](UIStateProvider& ui) { ui.setColumnVisibility("poem", false); }, "columnVisibilityChanged" },
        { "unknown key", [](UIStateProvider& ui) { ui.setColumnVisibility("nope", false); }, "" },
        { "address banner", [](UIStateProvider& ui) { ui.showApiUrl("http://x/"); }, "apiUrlChanged" },
    };
    for (const Case& c : cases) {
        UIStateProvider ui;
        QList<std::shared_ptr<QSignalSpy>> spies;
        // The spies connect through the string form: "2" is the prefix Qt's SIGNAL() macro adds,
        // so "2panelsChanged()" names panelsChanged(). Shared pointers are needed because a
        // QSignalSpy cannot be copied into the list.
        for (const QByteArray& group : groups)
            spies << std::make_shared<QSignalSpy>(&ui, ("2" + group + "()").constData());
        QSignalSpy changed(&ui, &UIStateProvider::changed);
        c.operation(ui);
        for (qsizetype i = 0; i < groups.size(); ++i)
            QVERIFY2(spies[i]->count() == (groups[i] == c.group ? 1 : 0), c.name);
        QVERIFY2(changed.count() == (c.group.isEmpty() ? 0 : 1), c.name);
    }
}

// The stored map has three keys, one of them not in attributeKeys(). The switch model shows
// exactly those three rows in the stored order, with extra_key at row 1 and hidden as stored.
void TestUIState::switchModelFollowsTheMap()
{
    CookieStore::instance().assign(R"(COLUMN_VISIBILITY={"poem":true,"extra_key":false,"samAsa":true}; path=/)");
    UIStateProvider ui;
    ColumnSwitchModel* switches = ui.columnSwitches();
    // The tester watches the model for the rest of the test and fails it on any inconsistent
    // signal or data.
    QAbstractItemModelTester tester(switches, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(switches->rowCount(), 3);
    const auto key = [&](int row) { return switches->index(row).data(ColumnSwitchModel::KeyRole).toString(); };
    const auto shown = [&](int row) { return switches->index(row).data(ColumnSwitchModel::VisibleRole).toBool(); };
    QCOMPARE(key(1), QString("extra_key"));
    QVERIFY(shown(0) && !shown(1) && shown(2));
    QCOMPARE(switches->roleNames().value(ColumnSwitchModel::VisibleRole), QByteArray("shown"));

    // A toggle is one dataChanged() of its own row's flag: no reset, no other row.
    QSignalSpy changes(switches, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(switches, &QAbstractItemModel::modelReset);
    // samAsa is row 2, so hiding it must emit a single dataChanged() from row 2 to row 2 that
    // carries only VisibleRole.
    ui.setColumnVisibility("samAsa", false);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes[0][0].toModelIndex().row(), 2);
    QCOMPARE(changes[0][1].toModelIndex().row(), 2);
    QCOMPARE(changes[0][2].value<QList<int>>(), QList<int> { ColumnSwitchModel::VisibleRole });
    QVERIFY(!shown(2));
    // anvaya_no is a default key but is absent from the stored map, so the model has no row for
    // it.
    ui.setColumnVisibility("anvaya_no", false); // unknown here: nothing
    QCOMPARE(changes.count(), 1);
    QCOMPARE(resets.count(), 0);
}

// Choosing the chapter that is already selected still clears the verse and announces once, so
// verse 7 does not stay selected.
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

// poem sits at index 1 of attributeKeys(). Hiding it and showing it again must put it back at
// index 1, not at the end.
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

// Values taken before a change keep their old content, because showHideColumns() and
// showHideColumnsList() hand out copies. Only the holder's own map shows anvaya_no hidden
// afterwards.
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

// The slot reads TABLE_OPACITY at the moment changed() fires. Seeing "0.8" exactly once, never
// "absent", shows the preference is stored before the single announcement.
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

// Each showApiUrl() starts its own clearing timer, and a later call does not stop an earlier one.
// A is set at 0 ms and B at about 2000 ms. A's timer clears the banner near 3000 ms and B's timer
// near 5000 ms, which makes four changed() emissions in all.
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

// The holder writes through to a temporary file. Pointing the store at the same file again reads
// back what a new process would find.
void TestUIState::preferencesSurviveRestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    {
        // The order is visibility, then opacity, then visibility again. Each later preference must
        // be added to the stored ones rather than replace them, or poem would come back visible.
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

// A stored map is used as it stands, not merged with the defaults. Afterwards only its two keys
// exist, and a default key outside it is ignored without any announcement.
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

void TestUIState::storedValuesOfWrongFormLeaveDefaults_data()
{
    QTest::addColumn<QString>("visibility");
    QTest::addColumn<QString>("opacity");
    QTest::newRow("member not bool, opacity above 1") << R"({"poem":"no"})"
                                                      << "2.5";
    // A damaged file with 100,000 unknown keys: the reader still starts, with the default rows.
    QString many = "{";
    // Builds {"unknown_0":true,"unknown_1":true,...}, with a comma before every key but the first.
    // Every value is a bool, yet the holder must still fall back to the thirteen default rows.
    for (int i = 0; i < 100000; ++i)
        many += QString(R"(%1"unknown_%2":true)").arg(i ? "," : "").arg(i);
    many += "}";
    QTest::newRow("100,000 keys") << many << "0.5";
}

// Both preferences are assigned before the holder exists, because it reads them when constructed.
// A stored value of the wrong form leaves the default keys, thirteen switch rows and opacity 0.5.
void TestUIState::storedValuesOfWrongFormLeaveDefaults()
{
    QFETCH(QString, visibility);
    QFETCH(QString, opacity);
    CookieStore::instance().assign("COLUMN_VISIBILITY=" + visibility + "; path=/");
    CookieStore::instance().assign("TABLE_OPACITY=" + opacity + "; path=/");
    UIStateProvider ui;
    QCOMPARE(ui.visibleColumns(), UIStateProvider::attributeKeys());
    QCOMPARE(ui.columnSwitches()->rowCount(), 13);
    QCOMPARE(ui.tableColorOpacity(), 0.5);
}

QTEST_GUILESS_MAIN(TestUIState)
#include "tst_ui_state.moc"
