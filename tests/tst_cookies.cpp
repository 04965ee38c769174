// The preference cookies: reading the cookie string, the written definitions, and the store that
// keeps them like a browser does (one cookie per name, expiry honoured, kept in a file).
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include "content/json_value.h"
#include <QTest>
#include <sys/stat.h>

// Covers CookieManager, which parses the cookie string, writes definitions and gives typed
// preferences, and the CookieStore singleton, which holds the cookies and writes them to a file.
// init calls useStorageForTests with an empty path before every test. The tests that compare the
// whole cookie string right after their own writes rely on that leaving no cookie from an earlier
// test.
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
    void visibilityKeyLimit_data();
    void visibilityKeyLimit();
    void semicolonsInAValueRoundTrip();
    void storeSurvivesReload();
    void damagedStoreFileIsIgnoredThenOverwritten();
    void badEntriesAreDroppedAlone();
    void leftoverTemporaryFilesAreRemoved();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();
    void writesAreCoalesced();
    void keptPreferencesAreRenewed();

private:
    // Gives an empty array when the file cannot be opened, for example before the store has
    // written it for the first time.
    static QByteArray _read(const QString& path);
    // Truncates any earlier content before writing the bytes.
    static void _write(const QString& path, const QByteArray& bytes);
};

QByteArray TestCookies::_read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestCookies::_write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestCookies::readCookieParts_data()
{
    // Rules the rows pin down: parts are split at ';' and trimmed, the name must match exactly and
    // with the same case, the value is everything after the first '=', and the first matching part
    // wins.
    QTest::addColumn<QString>("cookieString");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    QTest::newRow("absent") << QString() << false << QString();
    // An empty string is treated like an absent one: no value.
    QTest::newRow("empty") << QString("") << false << QString();
    QTest::newRow("trimmed before matching") << QString(" TABLE_OPACITY=0.25 ; path=/") << true << QString("0.25");
    QTest::newRow("letter in front") << QString("XTABLE_OPACITY=0.3") << false << QString();
    QTest::newRow("small letters") << QString("table_opacity=0.3") << false << QString();
    QTest::newRow("first of two wins") << QString("TABLE_OPACITY=0.1; TABLE_OPACITY=0.2") << true << QString("0.1");
    // A present name with nothing after '=' is found, with an empty value, which differs from
    // absent.
    QTest::newRow("empty value") << QString("a=1;TABLE_OPACITY=") << true << QString("");
    QTest::newRow("name without =") << QString("TABLE_OPACITY; b=2") << false << QString();
    QTest::newRow("value keeps =") << QString("x=1; TABLE_OPACITY=a=b") << true << QString("a=b");
    // Parts that are empty after trimming are skipped without error.
    QTest::newRow("only separators") << QString(";;; ;") << false << QString();
}

void TestCookies::readCookieParts()
{
    QFETCH(QString, cookieString);
    QFETCH(bool, present);
    QFETCH(QString, value);
    // Called with an explicit string, so the store's contents play no part here.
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
    // Each value's text must parse back to exactly the same double.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole numbers keep ".0", so 1 becomes "1.0" and not "1".
    QTest::newRow("one") << 1.0 << "1.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("0.8") << 0.8 << "0.8";
    QTest::newRow("0.5") << 0.5 << "0.5";
    // 0.1 + 0.2 is not exactly 0.3 as a double, so the shortest text that round-trips needs 17
    // significant digits.
    QTest::newRow("shortest round trip") << (0.1 + 0.2) << "0.30000000000000004";
    // 1e-5 is still written out in plain digits, while 1e-7 switches to an exponent.
    QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("tiny, exponent") << 1e-7 << "1e-7";
}

void TestCookies::opacityText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CookieManager::opacityText(value), text);
    // Parsed with the C locale, so a decimal comma from the machine's locale cannot change the
    // result.
    QCOMPARE(QLocale::c().toDouble(text), value);
}

void TestCookies::expiryIs365DaysInUsEnglish_data()
{
    // Each row gives the moment of writing and the full definition expected from it.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("definition");
    // Across a leap day: 365 days is one day short of a calendar year.
    QTest::newRow("before a leap year") << QDateTime(QDate(2027, 6, 1), QTime(12, 0), Qt::UTC)
                                        << "TABLE_OPACITY=0.8; expires=Wed, 31 May 2028 12:00:00 GMT; path=/";
    // From 1 June 2025, 365 days ends on 1 June 2026, because no 29 February lies between them.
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
    // The default locale is saved so it can be restored before the comparison; a failing QCOMPARE
    // returns at once and would otherwise leave the German default in place for later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // the machine's locale must not matter
    // Day and month names must be English and the time in GMT, whatever the default locale.
    const QString written = CookieManager::cookieDefinition("TABLE_OPACITY", CookieManager::opacityText(0.8), now);
    QLocale::setDefault(previous);
    QCOMPARE(written, definition);
}

void TestCookies::savingOpacityKeepsOtherCookies()
{
    // Column visibility is stored first, so it comes first in the cookie string.
    CookieManager::saveColumnVisibility({ { "poem", false }, { "anvaya_no", true } });
    CookieManager::setTableOpacity(0.8);
    // A cookie with the same name is replaced where it stands, so TABLE_OPACITY stays second.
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
    // saveCookie writes TABLE_OPACITY with an expiry 365 days after the given time. A definition
    // that has already expired removes the earlier 0.8 and stores nothing in its place.
    CookieManager::saveCookie("0.9", QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)); // expired in 2001
    QVERIFY(!CookieManager::readCookie("TABLE_OPACITY").has_value());
    // With no cookie, the opacity falls back to 0.5.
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
    // Each row pairs one malformed visibility value with one malformed opacity. Visibility must be
    // a JSON object whose members are all booleans, and opacity a finite number from 0 to 1.
    QTest::addColumn<QString>("visibility");
    QTest::addColumn<QString>("opacity");
    QTest::newRow("not JSON / not a number") << "{poem:false}"
                                             << "abc";
    QTest::newRow("array / NaN") << "[true]"
                                 << "NaN";
    // One member that is not a boolean rejects the whole object, not just that member.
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
    // assign takes a definition as a page would assign it, with attributes after the value.
    CookieStore::instance().assign("COLUMN_VISIBILITY=" + visibility + "; path=/");
    CookieStore::instance().assign("TABLE_OPACITY=" + opacity + "; path=/");
    QVERIFY(CookieManager::readColumnVisibility().empty());
    QCOMPARE(CookieManager::getTableOpacity(), 0.5);
}

void TestCookies::visibilityKeepsMemberOrder()
{
    CookieStore::instance().assign(R"(COLUMN_VISIBILITY={"poem":false,"anvaya_no":true}; path=/)");
    // ColumnVisibility is an ordered list of name and bool pairs, so the comparison also checks
    // that the JSON member order is kept.
    const CookieManager::ColumnVisibility expected { { "poem", false }, { "anvaya_no", true } };
    QVERIFY(CookieManager::readColumnVisibility() == expected);
}

void TestCookies::visibilityKeyLimit_data()
{
    // At most 64 members are accepted. Beyond that the whole cookie counts as malformed, and
    // members with unknown names are kept like any others.
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("kept");
    QTest::newRow("64 keys, unknown ones kept") << 64 << 64;
    QTest::newRow("65 keys: wrong form") << 65 << 0;
    QTest::newRow("100,000 keys: wrong form") << 100000 << 0;
}

void TestCookies::visibilityKeyLimit()
{
    QFETCH(int, keys);
    QFETCH(int, kept);
    QString json = "{";
    for (int i = 0; i < keys; ++i)
        json += QString(R"(%1"key_%2":%3)").arg(i ? "," : "").arg(i).arg(i % 2 ? "true" : "false");
    CookieStore::instance().assign("COLUMN_VISIBILITY=" + json + "}; path=/");
    const CookieManager::ColumnVisibility columns = CookieManager::readColumnVisibility();
    QCOMPARE(int(columns.size()), kept);
    if (kept)
        QCOMPARE(columns.back(), std::make_pair(QString("key_%1").arg(kept - 1), (kept - 1) % 2 == 1));
}

void TestCookies::semicolonsInAValueRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    // "a;b" would split the cookie if written as is, and "100%3B" must come back literally and not
    // be decoded into a ';'.
    const CookieManager::ColumnVisibility columns { { "a;b", false }, { "100%3B", true }, { "poem", true } };
    CookieManager::saveColumnVisibility(columns);
    CookieManager::setTableOpacity(0.25);
    QVERIFY(CookieManager::readColumnVisibility() == columns);
    QCOMPARE(CookieManager::getTableOpacity(), 0.25);

    // Pointing the store at the same path again reads the file back, as a new start of the
    // application would.
    CookieStore::instance().useStorageForTests(path); // a new run over the same file
    QVERIFY(CookieManager::readColumnVisibility() == columns);
    // Still two cookies: the ";" did not make a third.
    QCOMPARE(CookieStore::instance().cookieString().count(u';'), 1);
}

// A start stores every kept preference again with a new year: one set a year ago and never changed
// since does not expire away; what was never set stays unset, and values keep their exact text.
void TestCookies::keptPreferencesAreRenewed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    // 364 days ago plus the 365-day lifetime means the cookie expires tomorrow.
    const QDateTime setLastYear = QDateTime::currentDateTimeUtc().addDays(-364);
    CookieManager::saveCookie(QStringLiteral("0.8"), setLastYear); // expires tomorrow
    // Written through cookieDefinition with encodeValue, so the stored value is already in its
    // encoded form.
    CookieStore::instance().assign(CookieManager::cookieDefinition(CookieManager::columnVisibilityName,
        CookieManager::encodeValue(QStringLiteral(R"({"a;b":false})")), setLastYear));
    // A cookie that is not a preference; the expiry checks below ignore it, and the cookie string
    // shows it kept.
    CookieStore::instance().assign(QStringLiteral("OTHER=1; path=/"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    CookieManager::renewStored(now);
    // flush writes the file at once, so it can be read straight after.
    CookieStore::instance().flush();

    QMap<QString, QString> expiries;
    // The file is a JSON array of objects with name, value and expires, the expiry as ISO text.
    const JsonValue stored = JsonValue::parse(_read(path));
    for (const JsonValue& cookie : stored.elements())
        expiries[cookie.value("name").toString()] = cookie.value("expires").toString();
    // 365 days is 31,536,000 seconds after the renewal time, written the way the store writes
    // expiries.
    const QString inAYear = now.addSecs(qint64(365) * 24 * 3600).toString(Qt::ISODate);
    QCOMPARE(expiries.value(CookieManager::tableOpacityName), inAYear);
    QCOMPARE(expiries.value(CookieManager::columnVisibilityName), inAYear);
    // The script preference was never set, so renewing must not create it.
    QVERIFY(!expiries.contains(CookieManager::scriptName));
    QCOMPARE(CookieStore::instance().cookieString(),
        QStringLiteral(R"(TABLE_OPACITY=0.8; COLUMN_VISIBILITY={"a%3Bb":false}; OTHER=1)"));
    QCOMPARE(CookieManager::getTableOpacity(), 0.8);
}

void TestCookies::storeSurvivesReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    CookieManager::saveColumnVisibility({ { "poem", false } });
    CookieManager::setTableOpacity(0.25);
    CookieStore::instance().flush();

    // A cookie that has expired since it was written is dropped when the file is read.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray stored = file.readAll();
    file.close();
    // The expired entry goes in just after the array's opening bracket, ahead of the two real
    // cookies.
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
    // Three kinds of damage: bytes that are not JSON, an entry missing its value and expiry, and
    // an object where an array belongs.
    for (const QByteArray& damage : { QByteArray("\x01\xff garbage"), QByteArray(R"([{"name":"A"}])"),
             QByteArray(R"({"name":"A","value":"1"})") }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage);
        file.close();

        CookieStore::instance().useStorageForTests(path);
        QCOMPARE(CookieStore::instance().cookieString(), QString(""));
        QCOMPARE(CookieManager::getTableOpacity(), 0.5);

        // A write after a damaged read must replace the file, so the next read gets 0.6.
        CookieManager::setTableOpacity(0.6);
        CookieStore::instance().useStorageForTests(path);
        QCOMPARE(CookieManager::getTableOpacity(), 0.6);
    }
}

void TestCookies::badEntriesAreDroppedAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    // Each entry is checked alone. The expiry must be ISO text or null, the name and the value
    // must be strings, and anything that is not an object is dropped; the good entries keep their
    // order.
    _write(path, R"([
        {"name":"COLUMN_VISIBILITY","value":"{\"poem\":false}","expires":"2999-01-01T00:00:00Z"},
        {"name":"BAD_DATE","value":"x","expires":"next Tuesday"},
        {"name":"BAD_TYPE","value":"x","expires":12},
        {"value":"no name","expires":null},
        {"name":"NUMBER","value":1,"expires":null},
        "not an object",
        {"name":"TABLE_OPACITY","value":"0.7","expires":null}
    ])");
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieStore::instance().cookieString(), QString(R"(COLUMN_VISIBILITY={"poem":false}; TABLE_OPACITY=0.7)"));

    // The next write keeps the good entries.
    CookieManager::setTableOpacity(0.2);
    CookieStore::instance().flush();
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieStore::instance().cookieString(), QString(R"(COLUMN_VISIBILITY={"poem":false}; TABLE_OPACITY=0.2)"));
}

void TestCookies::leftoverTemporaryFilesAreRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    CookieManager::setTableOpacity(0.4);
    CookieStore::instance().flush();
    // What a kill in the middle of a write leaves, and names that are not such leftovers.
    for (const char* name : { "cookies.txt.aB3xY9", "cookies.txt.Q1w2E3", "cookies.txt.bak", "cookies.txt.abcdefg",
             "other.txt.aB3xY9" })
        _write(dir.filePath(name), "[");

    CookieStore::instance().useStorageForTests(path);
    // The leftovers hold only "[", yet the real file still gives 0.4.
    QCOMPARE(CookieManager::getTableOpacity(), 0.4);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, QStringList({ "cookies.txt", "cookies.txt.abcdefg", "cookies.txt.bak", "other.txt.aB3xY9" }));
}

void TestCookies::onlyARegularFileIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("folder") << "folder";
}

void TestCookies::onlyARegularFileIsRead()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    // Created with mode 0600; no process ever opens it for writing.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "zero")
        QVERIFY(QFile::link("/dev/zero", path));
    else
        QVERIFY(QDir().mkpath(path + "/inner"));

    // Reading must neither block (a FIFO without a writer) nor read without end (/dev/zero).
    QElapsedTimer clock;
    clock.start();
    CookieStore::instance().useStorageForTests(path);
    QCOMPARE(CookieStore::instance().cookieString(), QString(""));
    QCOMPARE(CookieManager::getTableOpacity(), 0.5);
    // A read that blocked or never ended would blow past this 2000 ms bound.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));

    // A FIFO or a link is replaced by the store on its next write; a folder is left alone.
    CookieManager::setTableOpacity(0.9);
    CookieStore::instance().flush();
    CookieStore::instance().useStorageForTests(path);
    // A folder cannot be replaced by the write, so the next read still finds nothing and falls
    // back to 0.5.
    QCOMPARE(CookieManager::getTableOpacity(), kind == "folder" ? 0.5 : 0.9);
    QVERIFY(QFileInfo(path).isFile() == (kind != "folder"));
}

void TestCookies::writesAreCoalesced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cookies.txt");
    CookieStore::instance().useStorageForTests(path);
    // Two changes in a row make one burst.
    CookieManager::setTableOpacity(0.1);
    CookieManager::setTableOpacity(0.2);
    // Kept in memory at once, written a moment later: one write for the burst.
    QCOMPARE(CookieManager::getTableOpacity(), 0.2);
    QVERIFY(CookieStore::instance().hasPendingWrite());
    // The file does not exist yet because the first write is still waiting.
    QVERIFY(!QFile::exists(path));
    // Polls for up to 3000 ms until the delayed write lands with the last value of the burst.
    QTRY_VERIFY_WITH_TIMEOUT(_read(path).contains(R"("value":"0.2")"), 3000);
    QVERIFY(!CookieStore::instance().hasPendingWrite());

    // flush() (what the end of the application runs) writes a pending change at once.
    CookieManager::setTableOpacity(0.3);
    // The new value is already in memory but not yet on disk until flush.
    QVERIFY(!_read(path).contains(R"("value":"0.3")"));
    CookieStore::instance().flush();
    QVERIFY(_read(path).contains(R"("value":"0.3")"));
}

// QTEST_GUILESS_MAIN runs the tests on a core application, with no GUI.
QTEST_GUILESS_MAIN(TestCookies)
#include "tst_cookies.moc"
