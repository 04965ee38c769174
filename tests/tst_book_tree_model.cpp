// The list models the views show: the book tree flattened into visible rows, and the verse list.
#include "loopback_server.h"
#include "shell/service_registry.h"
#include "state/book_provider.h"
#include "state/book_tree_model.h"
#include "state/cookie_store.h"
#include "state/shloka_list_model.h"
#include "state/shloka_provider.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Route where loadBooks serves the book list on the loopback server; the route is set before the
// book provider is asked to load.
const QString kBooksPath = QStringLiteral("/books/data/books/books.json");

// Flat: one unnamed part with one unnamed group. Nested: named parts, an unnamed section without
// chapters and a part without sections. Empty: no parts. TwoGroups: one unnamed part, two groups.
const QByteArray kBooks = R"([
  {"book":"Flat","part1":[{"part":"","part2":[{"part":"","chapters":["1","2"]}]}]},
  {"book":"Nested","part1":[{"part":"P1","part2":[{"part":"G1","chapters":["1"]},{"part":"","chapters":[]}]},
                            {"part":"P2","part2":[]}]},
  {"book":"Empty","part1":[]},
  {"book":"TwoGroups","part1":[{"part":"","part2":[{"part":"","chapters":["a"]},{"part":"S","chapters":["b"]}]}]}
])";

} // namespace

// Each test starts from a fresh server, service registry and model with kBooks loaded. So every
// test begins with four folded book rows, in kBooks order, and looks rows up again by kind and
// title after each toggle, since toggles shift the rows below them.
class TestBookTreeModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void booksStartFolded();
    void unfoldingShowsEachForm();
    void locations_data();
    void locations();
    void foldingHidesNestedRowsAndKeepsTheirState();
    void stateSurvivesReload();
    void unfoldedKeysCarryToAnotherView();
    void verseListFollowsItsHolder();

private:
    void loadBooks(const QByteArray& json);
    int rowOf(const QString& kind, const QString& title, int from = 0) const;
    QStringList rows() const;

    // Created per test in init; the registry's content settings point at its base URL.
    std::unique_ptr<LoopbackServer> _server;
    std::unique_ptr<BookTreeModel> _model;
    // Watches _model for the whole test and fails the running test on any broken model rule.
    std::unique_ptr<QAbstractItemModelTester> _tester;
};

void TestBookTreeModel::init()
{
    // The cookie store gets an empty storage path before the registry is reset against this test's
    // server.
    CookieStore::instance().useStorageForTests(QString());
    _server = std::make_unique<LoopbackServer>();
    ContentSettings settings;
    // The site origin is the loopback server, so the book provider's requests reach the routes the
    // tests set.
    settings.siteOrigin = _server->baseUrl();
    ServiceRegistry::resetForTests(settings);
    // Built on the registry's provider, so every later loadBooks call also reaches this model.
    _model = std::make_unique<BookTreeModel>(ServiceRegistry::instance().bookProvider());
    _tester = std::make_unique<QAbstractItemModelTester>(
        _model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Loaded only after the model and the tester exist, so the model's response to the first load
    // is checked too.
    loadBooks(kBooks);
}

void TestBookTreeModel::cleanup()
{
    // The tester goes before the model it watches, and the model goes before the registry reset
    // because it holds a pointer to the registry's book provider.
    _tester.reset();
    _model.reset();
    ServiceRegistry::resetForTests(ContentSettings {});
    _server.reset();
}

void TestBookTreeModel::loadBooks(const QByteArray& json)
{
    // The route must be in place before the load starts; QTRY_VERIFY then spins the event loop
    // until the provider stops loading, and a null error message means the load succeeded.
    _server->setRoute(kBooksPath, 200, json);
    BookProvider* books = ServiceRegistry::instance().bookProvider();
    books->loadBooks();
    QTRY_VERIFY(!books->isLoading());
    QVERIFY(books->errorMessage().isNull());
}

// "<depth> <kind> <title>" plus " flat" and " +" (unfolded) where they apply.
QStringList TestBookTreeModel::rows() const
{
    QStringList out;
    for (int r = 0; r < _model->rowCount(); ++r) {
        const QModelIndex i = _model->index(r);
        // An empty title still leaves its separating space, so an unnamed section folded at depth
        // 2 reads "2 section ".
        QString row = QStringLiteral("%1 %2 %3")
                          .arg(i.data(BookTreeModel::DepthRole).toInt())
                          .arg(i.data(BookTreeModel::KindRole).toString(), i.data(BookTreeModel::TitleRole).toString());
        if (i.data(BookTreeModel::FlatRole).toBool())
            row += " flat";
        if (i.data(BookTreeModel::ExpandedRole).toBool())
            row += " +";
        out << row;
    }
    return out;
}

// Returns the first matching row at or after from, or -1 if there is none; from lets a caller skip
// matches in earlier books or parts.
int TestBookTreeModel::rowOf(const QString& kind, const QString& title, int from) const
{
    for (int r = from; r < _model->rowCount(); ++r) {
        const QModelIndex i = _model->index(r);
        if (i.data(BookTreeModel::KindRole).toString() == kind && i.data(BookTreeModel::TitleRole).toString() == title)
            return r;
    }
    return -1;
}

void TestBookTreeModel::booksStartFolded()
{
    // All four books are folded. Flat carries the flat mark, and Empty, which has no parts, gets
    // the kind emptyParts instead of book.
    QCOMPARE(rows(), (QStringList { "0 book Flat flat", "0 book Nested", "0 emptyParts Empty", "0 book TwoGroups" }));
    QCOMPARE(_model->count(), 4);
    QVERIFY(!_model->index(2).data(BookTreeModel::ExpandableRole).toBool());
    // Toggling a row that cannot unfold adds no rows.
    _model->toggle(2); // a book without parts has nothing to unfold
    QCOMPARE(_model->rowCount(), 4);
}

void TestBookTreeModel::unfoldingShowsEachForm()
{
    _model->toggle(rowOf("book", "TwoGroups"));
    // Only TwoGroups is open at this point, so the one part with an empty title is its part.
    _model->toggle(rowOf("part", ""));
    _model->toggle(rowOf("book", "Nested"));
    _model->toggle(rowOf("part", "P2"));
    _model->toggle(rowOf("part", "P1"));
    // The search starts at P1, so the unnamed section found is Nested's and not the unnamed group
    // under TwoGroups.
    _model->toggle(rowOf("section", "", rowOf("part", "P1")));
    // Flat is unfolded last; it pushes every later row down, which is why each toggle looks its
    // row up again.
    _model->toggle(rowOf("book", "Flat"));

    QCOMPARE(rows(),
        (QStringList { "0 book Flat flat +", "1 chapter 1 flat", "1 chapter 2 flat", // chapters directly under the book
            "0 book Nested +", "1 part P1 +", "2 section G1", "2 section  +", "3 noChapters ", "1 part P2 +",
            "2 noSections ", "0 emptyParts Empty", "0 book TwoGroups +", "1 part  +", // not flattened: two groups
            "2 section ", "2 section S" }));
}

// A level that flattening hides is stored as the text "null"; the verse test passes the same text
// to loadShlokas.
void TestBookTreeModel::locations_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QVariantMap>("location");
    QTest::newRow("flattened book stores null")
        << "Flat"
        << "2" << QVariantMap { { "book", "Flat" }, { "part", "null" }, { "section", "null" }, { "chapter", "2" } };
    QTest::newRow("unnamed part of a two-group book stays empty")
        << "TwoGroups"
        << "a" << QVariantMap { { "book", "TwoGroups" }, { "part", "" }, { "section", "" }, { "chapter", "a" } };
    QTest::newRow("named levels") << "Nested"
                                  << "1"
                                  << QVariantMap { { "book", "Nested" }, { "part", "P1" }, { "section", "G1" },
                                         { "chapter", "1" } };
}

void TestBookTreeModel::locations()
{
    QFETCH(QString, book);
    QFETCH(QString, chapter);
    QFETCH(QVariantMap, location);
    // Unfold everything below the book.
    const int bookRow = rowOf("book", book);
    _model->toggle(bookRow);
    // A toggle inserts child rows right after r, and the loop visits them next, so one pass opens
    // every level below the book. The loop stops at the next depth-0 row.
    for (int r = bookRow + 1; r < _model->rowCount() && _model->index(r).data(BookTreeModel::DepthRole).toInt() > 0;
         ++r) {
        const QModelIndex i = _model->index(r);
        if (i.data(BookTreeModel::ExpandableRole).toBool() && !i.data(BookTreeModel::ExpandedRole).toBool())
            _model->toggle(r);
    }
    // The search starts at the book's row because Flat and Nested both have a chapter "1", and
    // Flat comes first.
    const int row = rowOf("chapter", chapter, bookRow);
    QVERIFY(row > bookRow);
    QCOMPARE(_model->locationOf(row), location);
    QCOMPARE(_model->index(row).data(BookTreeModel::ChapterRole).toString(), chapter);
    // Rows outside 0..rowCount-1 give an empty map.
    QVERIFY(_model->locationOf(-1).isEmpty());
    QVERIFY(_model->locationOf(_model->rowCount()).isEmpty());
}

void TestBookTreeModel::foldingHidesNestedRowsAndKeepsTheirState()
{
    _model->toggle(rowOf("book", "Nested"));
    _model->toggle(rowOf("part", "P1"));
    // Folding the book hides P1's rows, but P1 stays unfolded.
    _model->toggle(rowOf("book", "Nested")); // folds the book with its unfolded part
    QCOMPARE(rows(), (QStringList { "0 book Flat flat", "0 book Nested", "0 emptyParts Empty", "0 book TwoGroups" }));
    _model->toggle(rowOf("book", "Nested"));
    // mid(1, 5) skips Flat's row; P1 comes back already open.
    QCOMPARE(rows().mid(1, 5),
        (QStringList { "0 book Nested +", "1 part P1 +", "2 section G1", "2 section ", "1 part P2" }));
}

// The other layout's view of the library unfolds the same entries from the keys; the keys name
// the entries by their path of names, in the form the phone's book list builds them.
void TestBookTreeModel::unfoldedKeysCarryToAnotherView()
{
    // One unfoldedKeysChanged signal is expected per toggle.
    QSignalSpy changes(_model.get(), &BookTreeModel::unfoldedKeysChanged);
    _model->toggle(rowOf("book", "Nested"));
    _model->toggle(rowOf("part", "P1"));
    _model->toggle(rowOf("book", "Flat"));
    QCOMPARE(changes.count(), 3);
    const QStringList keys = _model->unfoldedKeys();
    // Each level is written as kind, the length of its name, the name and "#0", and a child's key
    // extends its parent's: "Nested" has 6 letters, giving "/book:6:Nested#0". The list is not in
    // toggle order: Flat, unfolded last, comes first.
    QCOMPARE(keys,
        (QStringList { "/book:4:Flat#0", "/book:6:Nested#0", "/book:6:Nested#0/part:2:P1#0" }));

    // A second model on the same provider, never toggled; setting the keys alone must reproduce
    // the same visible rows.
    BookTreeModel other(ServiceRegistry::instance().bookProvider());
    QAbstractItemModelTester tester(&other, QAbstractItemModelTester::FailureReportingMode::QtTest);
    other.setUnfoldedKeys(keys);
    const auto titles = [](const BookTreeModel& model) {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r).data(BookTreeModel::TitleRole).toString();
        return out;
    };
    QCOMPARE(titles(other), titles(*_model));
    QCOMPARE(other.unfoldedKeys(), keys);

    // Keys of entries that are not there are kept, and unfold them once a load brings them.
    other.setUnfoldedKeys({ "/book:3:New#0" });
    // The key names a book that is not loaded yet, so the four folded books stay as they are.
    QCOMPARE(other.rowCount(), 4);
    // The provider is shared, so this load replaces the list for both models. "New" is unfolded at
    // once and shows its single part "Q", which makes two rows.
    loadBooks(R"([{"book":"New","part1":[{"part":"Q","part2":[]}]}])");
    QCOMPARE(other.rowCount(), 2);
    QVERIFY(other.index(0).data(BookTreeModel::ExpandedRole).toBool());
}

void TestBookTreeModel::stateSurvivesReload()
{
    _model->toggle(rowOf("book", "Nested"));
    _model->toggle(rowOf("part", "P1"));
    const QStringList before = rows();

    // Loading identical JSON must keep every row and its unfolded mark.
    loadBooks(kBooks); // the same list again: nothing changes, no reset
    QCOMPARE(rows(), before);

    // A new book in front: the entries are known by their names, not their rows.
    QByteArray more = kBooks;
    // The pattern matches the opening of kBooks exactly (the bracket, a newline and two spaces),
    // so New goes in front of Flat; New has no parts and shows as emptyParts.
    more.replace("[\n  {\"book\":\"Flat\"", R"([{"book":"New","part1":[]},  {"book":"Flat")");
    loadBooks(more);
    // Nested is now at row 2 and still unfolded, with P1 open under it.
    QCOMPARE(rows().mid(0, 3), (QStringList { "0 emptyParts New", "0 book Flat flat", "0 book Nested +" }));
    QCOMPARE(rows().at(3), QString("1 part P1 +"));
}

void TestBookTreeModel::verseListFollowsItsHolder()
{
    // The verses of Flat live at their own route; chapter 1 has two verses and chapter 2 has one.
    _server->setRoute("/books/data/books/Flat/slokas.json", 200,
        R"([{"chaptno":"1","slokano":"1","spart":"a#b"},{"chaptno":"1","slokano":"2","spart":"c"},
            {"chaptno":"2","slokano":"1","spart":"z"}])");
    ShlokaProvider* verses = ServiceRegistry::instance().shlokaProvider();
    ShlokaListModel model(verses);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);

    // Part and section are "null", as locationOf gives them for a flattened book.
    verses->loadShlokas("Flat", "null", "null", "1");
    QTRY_COMPARE(model.rowCount(), 2);
    // The spart text "a#b" is split at '#' into two parts.
    QCOMPARE(model.index(0).data(ShlokaListModel::SpartsRole).toStringList(), (QStringList { "a", "b" }));
    QCOMPARE(model.index(1).data(ShlokaListModel::SlokanoRole).toString(), QString("2"));
    // The role is exposed under the name "sparts".
    QCOMPARE(model.roleNames().value(ShlokaListModel::SpartsRole), QByteArray("sparts"));

    // A new load replaces the rows: the list model follows whatever its provider last loaded.
    verses->loadShlokas("Flat", "null", "null", "2");
    QTRY_COMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0).data(ShlokaListModel::SpartsRole).toStringList(), QStringList { "z" });
}

// QTEST_GUILESS_MAIN runs the tests on a core application, with no GUI.
QTEST_GUILESS_MAIN(TestBookTreeModel)
#include "tst_book_tree_model.moc"
