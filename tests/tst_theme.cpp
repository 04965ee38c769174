// The theme preference: light, dark or as the desktop is; remembered, stored values checked, the
// command line's --theme for one run, and the desktop's palette followed.
#include "shell/deployment_settings.h"
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include "state/ui_state_provider.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTheme : public QObject {
    Q_OBJECT

    static QPalette _paletteWithWindow(const QColor& window)
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, window);
        return palette;
    }

private slots:
    void init()
    {
        CookieStore::instance().useStorageForTests(QString());
        // A white window makes "system" light at the start of every test.
        QGuiApplication::setPalette(_paletteWithWindow(Qt::white));
    }

    void storedTheme_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored") << QString() << "system" << false;
        QTest::newRow("dark") << "dark" << "dark" << true;
        QTest::newRow("light") << "light" << "light" << false;
        QTest::newRow("system") << "system" << "system" << false;
        QTest::newRow("any case") << "Dark" << "dark" << true;
        // Unknown, empty and longer words all fall back to "system", which is light under init()'s
        // white palette.
        QTest::newRow("unknown") << "sepia" << "system" << false;
        QTest::newRow("empty") << "" << "system" << false;
        QTest::newRow("a longer word") << "darker" << "system" << false;
    }
    void storedTheme()
    {
        QFETCH(QString, stored);
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        // A null row writes nothing, while the empty row stores an empty value.
        if (!stored.isNull())
            CookieStore::instance().assign(
                CookieManager::cookieDefinition(CookieManager::themeName, stored, QDateTime::currentDateTimeUtc()));
        UIStateProvider ui;
        QCOMPARE(ui.theme(), theme);
        QCOMPARE(ui.darkMode(), dark);
    }

    void choosingAnnouncesOnceAndIsRemembered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cookies.txt");
        CookieStore::instance().useStorageForTests(path);
        {
            UIStateProvider ui;
            QSignalSpy themeChanged(&ui, &UIStateProvider::themeChanged);
            QSignalSpy changed(&ui, &UIStateProvider::changed);
            // Any case is accepted and stored in lower case.
            ui.setTheme("DARK");
            QCOMPARE(ui.theme(), "dark");
            QVERIFY(ui.darkMode());
            QCOMPARE(themeChanged.size(), 1);
            QCOMPARE(changed.size(), 1);
            // Repeating the theme, or passing an unknown or empty one, emits nothing and keeps
            // "dark".
            ui.setTheme("dark"); // the same: nothing
            ui.setTheme("blue"); // unknown: nothing
            ui.setTheme("");
            QCOMPARE(themeChanged.size(), 1);
            QCOMPARE(ui.theme(), "dark");
            QCOMPARE(CookieManager::readCookie(CookieManager::themeName), QStringLiteral("dark"));
        }
        // Reading the same file again stands in for a restart.
        CookieStore::instance().useStorageForTests(path);
        {
            UIStateProvider restarted;
            QCOMPARE(restarted.theme(), "dark");
            // A run started in another theme does not store it.
            restarted.startInTheme("light");
            QCOMPARE(restarted.theme(), "light");
            QVERIFY(!restarted.darkMode());
        }
        CookieStore::instance().useStorageForTests(path);
        QCOMPARE(UIStateProvider().theme(), "dark");
        CookieStore::instance().useStorageForTests(QString());
    }

    // "system" follows the application palette as it changes; a chosen theme does not.
    void systemFollowsThePalette()
    {
        UIStateProvider ui;
        QCOMPARE(ui.theme(), "system");
        QVERIFY(!ui.darkMode());
        QSignalSpy themeChanged(&ui, &UIStateProvider::themeChanged);
        // Under "system" a darker palette switches darkMode on and emits themeChanged.
        QGuiApplication::setPalette(_paletteWithWindow(QColor(0x20, 0x20, 0x24)));
        QVERIFY(ui.darkMode());
        QCOMPARE(themeChanged.size(), 1);
        // Only a change in darkness is announced, not every palette change.
        QGuiApplication::setPalette(_paletteWithWindow(QColor(0x30, 0x30, 0x30))); // still dark: no news
        QCOMPARE(themeChanged.size(), 1);

        // Choosing "light" is itself a change, the second one.
        ui.setTheme("light");
        QCOMPARE(themeChanged.size(), 2);
        QVERIFY(!ui.darkMode());
        QGuiApplication::setPalette(_paletteWithWindow(Qt::white));
        // A chosen theme ignores the palette, so these two switches emit nothing.
        QGuiApplication::setPalette(_paletteWithWindow(Qt::black));
        QCOMPARE(themeChanged.size(), 2);
        QVERIFY(!ui.darkMode());
        // Switching back to "system" picks up the palette as it is now, black.
        ui.setTheme("system"); // the palette is dark now
        QVERIFY(ui.darkMode());

        // A palette made dark before the holder exists counts too.
        QVERIFY(UIStateProvider().darkMode());
    }

    void darkPalette_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("light grey") << QColor(0xEF, 0xEF, 0xEF) << false;
        QTest::newRow("dark grey") << QColor(0x35, 0x35, 0x35) << true;
        QTest::newRow("black") << QColor(Qt::black) << true;
        QTest::newRow("dark blue") << QColor(0x10, 0x18, 0x40) << true;
    }
    void darkPalette()
    {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        // isDarkPalette is static, so the palette can be judged without a provider or the
        // application's palette.
        QCOMPARE(UIStateProvider::isDarkPalette(_paletteWithWindow(window)), dark);
    }

    void themeOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("theme"); // null: not given
        QTest::addColumn<bool>("ok");
        QTest::newRow("not given") << QStringList {} << QString() << true;
        // The value can follow as the next argument, as here, or be joined with "=", as in the
        // next row.
        QTest::newRow("dark") << QStringList { "--theme", "dark" } << "dark" << true;
        QTest::newRow("any case") << QStringList { "--theme=Light" } << "light" << true;
        QTest::newRow("system") << QStringList { "--theme", "system" } << "system" << true;
        // Unknown, empty or missing values all make ok() false and leave theme null.
        QTest::newRow("unknown") << QStringList { "--theme", "night" } << QString() << false;
        QTest::newRow("empty") << QStringList { "--theme=" } << QString() << false;
        QTest::newRow("no value") << QStringList { "--theme" } << QString() << false;
    }
    void themeOption()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, theme);
        QFETCH(bool, ok);
        const DeploymentSettings s
            = DeploymentSettings::fromCommandLine(QStringList { "quilloras" } + args, QProcessEnvironment(), "/x");
        QCOMPARE(s.ok(), ok);
        QCOMPARE(s.theme, theme);
        // Only the unknown-word row is given a fixed message; it names the three accepted values.
        if (args.contains("night"))
            QCOMPARE(s.errorText, QStringLiteral("Unknown theme: \"night\" (one of light, dark, system)"));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
