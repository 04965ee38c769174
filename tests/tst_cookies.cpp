// The preference cookies: reading the cookie string, the written definitions, and the store that
// keeps them like a browser does (one cookie per name, expiry honoured, kept in a file).
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestCookies : public QObject {
    Q_OBJECT

private slots:
    void init() { CookieStore::instance().useStorageForTests(QString()); }

    void readCookieParts_data();
    void readCookieParts();
    void readCookieHandlesLongStrings();
    void opacityText_data();
    void opacityText();
    void expiryIs365DaysInUsEnglish_data();
    void expiryIs365DaysInUsEnglish();
    void savingOpacityKeepsOtherCookies();
    void expiredDefinitionRemovesCookie();
    void nothingStoredGivesDefaults();
    void storedValuesOfWrongFormAreIgnored_data();
    void storedValuesOfWrongFormAreIgnored();
    void visibilityKeepsMemberOrder();
    void storeSurvivesReload();
    void damagedStoreFileIsIgnoredThenOverwritten();
};

void TestCookies::readCookieParts_data()
{
    QTest::addColumn<QString>("cookieString");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    QTest::newRow("absent") << QString() << false << QString();
    QTest::newRow("empty") << QString("") << false << QString();
    QTest::newRow("trimmed before matching") << QString(" TABLE_OPACITY=0.25 ; path=/") << true << QString("0.25");
    QTest::newRow("letter in front") << QString("XTABLE_OPACITY=0.3") << false << QString();
    QTest::newRow("small letters") << QString("table_opacity=0.3") << false << QString();
    QTest::newRow("first of two wins") << QString("TABLE_OPACITY=0.1; TABLE_OPACITY=0.2") << true << QString("0.1");
    QTest::newRow("empty value") << QString("a=1;TABLE_OPACITY=") << true << QString("");
    QTest::newRow("name without =") << QString("TABLE_OPACITY; b=2") << false << QString();
    QTest::newRow("value keeps =") << QString("x=1; TABLE_OPACITY=a=b") << true << QString("a=b");
    QTest::newRow("only separators") << QString(";;; ;") << false << QString();
}

void TestCookies::readCookieParts()
{
    QFETCH(QString, cookieString);
    QFETCH(bool, present);
    QFETCH(QString, value);
    const std::optional<QString> result = CookieManager::readCookie("TABLE_OPACITY", cookieString);
    QCOMPARE(result.has_value(), present);
    if (present)
        QCOMPARE(*result, value);
}

void TestCookies::readCookieHandlesLongStrings()
{
    // 1 MB of separators, then the cookie: every part is visited once.
    const QString separators(1 << 20, u';');
    QVERIFY(!CookieManager::readCookie("TABLE_OPACITY", separators).has_value());
    QCOMPARE(CookieManager::readCookie("TABLE_OPACITY", separators + "TABLE_OPACITY=0.7").value_or("absent"),
        QString("0.7"));
}

void TestCookies::opacityText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1.0 << "1.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("0.8") << 0.8 << "0.8";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("shortest round trip") << (0.1 + 0.2) << "0.30000000000000004";
    QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("tiny, exponent") << 1e-7 << "1e-7";
}

void TestCookies::opacityText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CookieManager::opacityText(value), text);
    QCOMPARE(QLocale::c().toDouble(text), value);
}

void TestCookies::expiryIs365DaysInUsEnglish_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("definition");
    // Across a leap day: 365 days is one day short of a calendar year.
    QTest::newRow("before a leap year") << QDateTime(QDate(2027, 6, 1), QTime(12, 0), Qt::UTC)
                                        << "TABLE_OPACITY=0.8; expires=Wed, 31 May 2028 12:00:00 GMT; path=/";
    QTest::newRow("no leap day") << QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC)
                                 << "TABLE_OPACITY=0.8; expires=Mon, 01 Jun 2026 12:00:00 GMT; path=/";
    // A local time is expressed in UTC.
    QTest::newRow("offset +02:00") << QDateTime(QDate(2027, 6, 1), QTime(14, 30, 5), Qt::OffsetFromUTC, 7200)
                                   << "TABLE_OPACITY=0.8; expires=Wed, 31 May 2028 12:30:05 GMT; path=/";
}

void TestCookies::expiryIs365DaysInUsEnglish()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, definition);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // the machine's locale must not matter
    const QString written = CookieManager::cookieDefinition("TABLE_OPACITY", CookieManager::opacityText(0.8), now);
    QLocale::setDefault(previous);
    QCOMPARE(written, definition);
}

void TestCookies::savingOpacityKeepsOtherCookies()
{
    CookieManager::saveColumnVisibility({ { "poem", false }, { "anvaya_no", true } });
    CookieManager::setTableOpacity(0.8);
    CookieManager::setTableOpacity(0.3); // replaces, keeps its place

    QCOMPARE(CookieStore::instance().cookieString(),
        QString(R"(COLUMN_VISIBILITY={"poem":false,"anvaya_no":true}; TABLE_OPACITY=0.3)"));
    QCOMPARE(CookieManager::readCookie("TABLE_OPACITY").value_or("absent"), QString("0.3"));
    QCOMPARE(CookieManager::getTableOpacity(), 0.3);
    const auto columns = CookieManager::readColumnVisibility();
    QCOMPARE(columns.size(), size_t(2));
}

void TestCookies::expiredDefinitionRemovesCookie()
{
    CookieManager::setTableOpacity(0.8);
    CookieManager::saveCookie("0.9", QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)); // expired in 2001
    QVERIFY(!CookieManager::readCookie("TABLE_OPACITY").has_value());
    QCOMPARE(CookieManager::getTableOpacity(), 0.5);
    QCOMPARE(CookieStore::instance().cookieString(), QString(""));
}

void TestCookies::nothingStoredGivesDefaults()
{
    QVERIFY(CookieManager::readColumnVisibility().empty());
    QCOMPARE(CookieManager::getTableOpacity(), 0.5);
}

void TestCookies::storedValuesOfWrongFormAreIgnored_data()
{
    QTest::addColumn<QString>("visibility");
    QTest::addColumn<QString>("opacity");
    QTest::newRow("not JSON / not a number") << "{poem:false}"
                                             << "abc";
    QTest::newRow("array / NaN") << "[true]"
                                 << "NaN";
    QTest::newRow("member not bool / above 1") << R"({"poem":false,"samAsa":1})"
                                               << "1.5";
    QTest::newRow("string / below 0") << R"("poem")"
                                      << "-0.1";
    QTest::newRow("empty object / empty text") << "{}"
                                               << "";
    QTest::newRow("cut JSON / infinity") << R"({"poem":tr)"
                                         << "inf";
}

void TestCookies::storedValuesOfWrongFormAreIgnored()
{
    QFETCH(QString, visibility);
    QFETCH(QString, opacity);
    CookieStore::instance().assign("COLUMN_VISIBILITY=" + visibility + "; path=/");
    CookieStore::instance().assign("TABLE_OPACITY=" + opacity + "; path=/");
    QVERIFY(CookieManager::readColumnVisibility().empty());
    QCOMPARE(CookieManager::getTableOpacity(), 0.5);
}

void TestCookies::visibilityKeepsMemberOrder()
{
    CookieStore::instance().assign(R"(COLUMN_VISIBILITY={"poem":false,"anvaya_no":true}; path=/)");
    const CookieManager::ColumnVisibility expected { { "poem", false }, { "anvaya_no", true } };
    QVERIFY(CookieManager::readColumnVisibility() == expected);
}

void TestCookies::storeSurvivesReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    CookieManager::saveColumnVisibility({ { "poem", false } });
    CookieManager::setTableOpacity(0.25);

    // A cookie that has expired since it was written is dropped when the file is read.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray stored = file.readAll();
    file.close();
    stored.replace("[", R"([{"name":"OLD","value":"x","expires":"2001-01-01T00:00:00Z"},)");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stored);
    file.close();

    CookieStore::instance().useStorageForTests(path); // a new run over the same file
    QCOMPARE(
        CookieStore::instance().cookieString(), QString(R"(COLUMN_VISIBILITY={"poem":false}; TABLE_OPACITY=0.25)"));
}

void TestCookies::damagedStoreFileIsIgnoredThenOverwritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    for (const QByteArray& damage : { QByteArray("\x01\xff garbage"), QByteArray(R"([{"name":"A"}])"),
             QByteArray(R"({"name":"A","value":"1"})") }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage);
        file.close();

        CookieStore::instance().useStorageForTests(path);
        QCOMPARE(CookieStore::instance().cookieString(), QString(""));
        QCOMPARE(CookieManager::getTableOpacity(), 0.5);

        CookieManager::setTableOpacity(0.6);
        CookieStore::instance().useStorageForTests(path);
        QCOMPARE(CookieManager::getTableOpacity(), 0.6);
    }
}

QTEST_GUILESS_MAIN(TestCookies)
#include "tst_cookies.moc"
