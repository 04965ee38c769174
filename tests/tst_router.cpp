/*
 * Checks the router's path matching, the dictionary path builder, the navigation stack, and the
 * width rules that pick the mobile or desktop layout. match returns a map whose "route" entry
 * names the matched pattern, empty when nothing matches, and whose "word" entry holds the decoded
 * parameter. dictionaryPath must build paths that match reads back to the same word.
 */
#include "shell/router.h"
#include "shell/screen_type.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

class TestRouter : public QObject {
    Q_OBJECT

private slots:
    void matchesRoutes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("word");
        // Matching is exact: a trailing slash, an empty parameter, an unencoded slash inside the
        // word, an unknown path or an empty path all give an empty route.
        QTest::newRow("root") << "/" << "/" << "";
        QTest::newRow("books") << "/books" << "/books" << "";
        QTest::newRow("slokams") << "/slokams" << "/slokams" << "";
        QTest::newRow("analysis") << "/analysis" << "/analysis" << "";
        QTest::newRow("plain word") << "/dictionary/rama" << "/dictionary/:word" << "rama";
        // The parameter is percent-decoded as UTF-8 into the text in the last column.
        QTest::newRow("devanagari encoded") << "/dictionary/%E0%A4%B0%E0%A4%BE%E0%A4%AE"
                                            << "/dictionary/:word" << QString::fromUtf8("राम");
        // '+' is not turned into a space.
        QTest::newRow("plus stays plus") << "/dictionary/a+b" << "/dictionary/:word" << "a+b";
        QTest::newRow("no parameter") << "/dictionary/" << "" << "";
        QTest::newRow("unencoded slash") << "/dictionary/a/b" << "" << "";
        QTest::newRow("unknown") << "/settings" << "" << "";
        QTest::newRow("trailing slash") << "/books/" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void matchesRoutes()
    {
        QFETCH(QString, path);
        QFETCH(QString, route);
        QFETCH(QString, word);
        const QVariantMap m = Router::match(path);
        QCOMPARE(m.value("route").toString(), route);
        QCOMPARE(m.value("word").toString(), word);
    }

    void wordSurvivesEncodeAndDecode_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("space and slash") << "a b/c d";
        QTest::newRow("percent and hash") << "50% #1 ?x=y&z";
        QTest::newRow("devanagari with braces") << QString::fromUtf8("रामः {पुं}");
        QTest::newRow("encoded-looking text") << "%2F";
    }
    // Round trip: the built path must keep the word in one segment with no raw slash or space, and
    // match must give back the same text. This includes text that already looks percent-encoded,
    // which must survive rather than being decoded twice.
    void wordSurvivesEncodeAndDecode()
    {
        QFETCH(QString, word);
        const QString path = Router::dictionaryPath(word);
        // "/dictionary/" is 12 characters, so mid(12) is the encoded word alone.
        QVERIFY(!path.mid(12).contains('/'));
        QVERIFY(!path.contains(' '));
        const QVariantMap m = Router::match(path);
        QCOMPARE(m.value("route").toString(), QStringLiteral("/dictionary/:word"));
        QCOMPARE(m.value("word").toString(), word);
    }

    // go replaces the whole stack with one path, push adds one, and pop removes the top. pop
    // returns false and leaves the stack as it is when only one path remains. Each successful call
    // emits navigated with the operation name and the path now on top.
    void stackOperations()
    {
        Router router(nullptr);
        QSignalSpy spy(&router, &Router::navigated);
        QCOMPARE(router.currentPath(), QStringLiteral("/"));

        router.go("/books");
        router.push("/slokams");
        router.push("/analysis");
        QCOMPARE(router.stack(), QStringList({ "/books", "/slokams", "/analysis" }));

        QVERIFY(router.pop());
        QCOMPARE(router.currentPath(), QStringLiteral("/slokams"));
        QVERIFY(router.pop());
        // The books screen replaced "/": going back does not return to the root page.
        QVERIFY(!router.pop());
        QCOMPARE(router.stack(), QStringList({ "/books" }));

        router.go("/books"); // a second go to the same path gives the same stack
        QCOMPARE(router.stack(), QStringList({ "/books" }));

        const QList<QPair<QString, QString>> expected { { "go", "/books" }, { "push", "/slokams" },
            { "push", "/analysis" }, { "pop", "/slokams" }, { "pop", "/books" }, { "go", "/books" } };
        // The failed pop emits nothing while the repeated go still emits, so there are six signals
        // in all.
        QCOMPARE(spy.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(spy.at(i).at(0).toString(), expected[i].first);
            QCOMPARE(spy.at(i).at(1).toString(), expected[i].second);
        }
    }

    // Widths strictly above 800 are desktop. 800 itself, NaN, a missing value and text that is not
    // a number are mobile.
    void screenTypeByWidth_data()
    {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QString>("type");
        QTest::newRow("801") << QVariant(801) << "ScreenType.desktop";
        QTest::newRow("800") << QVariant(800) << "ScreenType.mobile";
        // 800.5 is above 800, so a fraction is enough.
        QTest::newRow("800.5") << QVariant(800.5) << "ScreenType.desktop";
        QTest::newRow("360") << QVariant(360.0) << "ScreenType.mobile";
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "ScreenType.mobile";
        QTest::newRow("absent") << QVariant() << "ScreenType.mobile";
        QTest::newRow("text") << QVariant(QStringLiteral("wide")) << "ScreenType.mobile";
    }
    void screenTypeByWidth()
    {
        QFETCH(QVariant, width);
        QFETCH(QString, type);
        QCOMPARE(screenTypeText(ScreenTypeHelper::getScreenType(width)), type);
    }

    // The pages are laid out at the window's width divided by the text size.
    void screenTypeAtTextSize_data()
    {
        // Columns: window width, text scale, and whether the layout should be desktop.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<bool>("desktop");
        // Traces: 1000/2 is 500, mobile; 1602/2 is 801, desktop; 1201/1.5 is about 800.7, desktop;
        // 720/0.9 is 800, still mobile; 721/0.9 is about 801.1, desktop.
        QTest::newRow("1000 at 2: 500 for the pages") << 1000.0 << 2.0 << false;
        QTest::newRow("1600 at 2: exactly 800") << 1600.0 << 2.0 << false;
        QTest::newRow("1602 at 2") << 1602.0 << 2.0 << true;
        QTest::newRow("1200 at 1.5") << 1200.0 << 1.5 << false;
        QTest::newRow("1201 at 1.5") << 1201.0 << 1.5 << true;
        QTest::newRow("880 at 1.1") << 880.0 << 1.1 << false;
        QTest::newRow("881 at 1.1") << 881.0 << 1.1 << true;
        QTest::newRow("720 at 0.9: a small text size widens the pages") << 720.0 << 0.9 << false;
        QTest::newRow("721 at 0.9") << 721.0 << 0.9 << true;
        QTest::newRow("801 at 1") << 801.0 << 1.0 << true;
        // A NaN width never makes the desktop layout.
        QTest::newRow("no width") << std::numeric_limits<double>::quiet_NaN() << 1.0 << false;
    }
    void screenTypeAtTextSize()
    {
        QFETCH(double, width);
        QFETCH(double, textScale);
        QFETCH(bool, desktop);
        QCOMPARE(ScreenTypeHelper::isDesktopAt(width, textScale), desktop);
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
