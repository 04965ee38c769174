#include "book_tree_model.h"

#include "book_provider.h"
#include "holder_directory.h"
#include <QHash>

namespace {

const QString kBook = QStringLiteral("book");
const QString kPart = QStringLiteral("part");
const QString kSection = QStringLiteral("section");
const QString kChapter = QStringLiteral("chapter");
const QString kEmptyParts = QStringLiteral("emptyParts");
const QString kNoSections = QStringLiteral("noSections");
const QString kNoChapters = QStringLiteral("noChapters");

// Keys a name among its siblings: the name and how many earlier siblings share it.
class SiblingKeys {
public:
    QString next(const QString& parentKey, const QString& kind, const QString& name)
    {
        const int occurrence = _seen[kind + u'\x1f' + name]++;
        return parentKey + u'/' + kind + u':' + QString::number(name.size()) + u':' + name + u'#'
            + QString::number(occurrence);
    }

private:
    QHash<QString, int> _seen;
};

bool isFlattened(const Book& book)
{
    return book.part1.size() == 1 && book.part1.first().part.isEmpty() && book.part1.first().part2.size() == 1
        && book.part1.first().part2.first().part.isEmpty();
}

} // namespace

BookTreeModel::BookTreeModel(QObject* parent)
    : BookTreeModel(HolderDirectory::bookProvider(), parent)
{
}

BookTreeModel::BookTreeModel(BookProvider* provider, QObject* parent)
    : QAbstractListModel(parent)
    , _provider(provider)
{
    if (_provider)
        connect(_provider, &BookProvider::changed, this, &BookTreeModel::_rebuild);
    _rebuild();
}

BookTreeModel::~BookTreeModel() = default;

std::vector<std::unique_ptr<BookTreeModel::Node>> BookTreeModel::_buildTree(const QList<Book>& books)
{
    std::vector<std::unique_ptr<Node>> tree;
    SiblingKeys bookKeys;
    for (const Book& book : books) {
        auto bookNode = std::make_unique<Node>();
        bookNode->title = book.book;
        bookNode->bookName = book.book;
        bookNode->depth = 0;
        bookNode->key = bookKeys.next(QString(), kBook, book.book);
        bookNode->userBook = book.userLibrary;
        auto chaptersInto = [](Node* parent, const ChapterGroup& group, int depth, bool flat, const QString& part,
                                const QString& section) {
            SiblingKeys chapterKeys;
            for (const QString& chapter : group.chapters) {
                auto node = std::make_unique<Node>();
                node->kind = kChapter;
                node->title = chapter;
                node->depth = depth;
                node->flat = flat;
                node->bookName = parent->bookName;
                node->partName = part;
                node->sectionName = section;
                node->chapter = chapter;
                node->key = chapterKeys.next(parent->key, kChapter, chapter);
                parent->children.push_back(std::move(node));
            }
            if (group.chapters.isEmpty()) {
                auto node = std::make_unique<Node>();
                node->kind = kNoChapters;
                node->depth = depth;
                node->flat = flat;
                node->bookName = parent->bookName;
                node->partName = part;
                node->sectionName = section;
                node->key = parent->key + QStringLiteral("/-");
                parent->children.push_back(std::move(node));
            }
        };

        if (book.part1.isEmpty()) {
            bookNode->kind = kEmptyParts;
        } else if (isFlattened(book)) {
            bookNode->kind = kBook;
            bookNode->flat = true;
            bookNode->partName = QStringLiteral("null");
            bookNode->sectionName = QStringLiteral("null");
            chaptersInto(bookNode.get(), book.part1.first().part2.first(), 1, true, QStringLiteral("null"),
                QStringLiteral("null"));
        } else {
            bookNode->kind = kBook;
            SiblingKeys partKeys;
            for (const Part& part : book.part1) {
                auto partNode = std::make_unique<Node>();
                partNode->kind = kPart;
                partNode->title = part.part;
                partNode->depth = 1;
                partNode->bookName = book.book;
                partNode->partName = part.part;
                partNode->key = partKeys.next(bookNode->key, kPart, part.part);
                SiblingKeys sectionKeys;
                for (const ChapterGroup& group : part.part2) {
                    auto sectionNode = std::make_unique<Node>();
                    sectionNode->kind = kSection;
                    sectionNode->title = group.part;
                    sectionNode->depth = 2;
                    sectionNode->bookName = book.book;
                    sectionNode->partName = part.part;
                    sectionNode->sectionName = group.part;
                    sectionNode->key = sectionKeys.next(partNode->key, kSection, group.part);
                    chaptersInto(sectionNode.get(), group, 3, false, part.part, group.part);
                    partNode->children.push_back(std::move(sectionNode));
                }
                if (part.part2.isEmpty()) {
                    auto node = std::make_unique<Node>();
                    node->kind = kNoSections;
                    node->depth = 2;
                    node->bookName = book.book;
                    node->partName = part.part;
                    node->key = partNode->key + QStringLiteral("/-");
                    partNode->children.push_back(std::move(node));
                }
                bookNode->children.push_back(std::move(partNode));
            }
        }
        tree.push_back(std::move(bookNode));
    }
    return tree;
}

bool BookTreeModel::_sameTree(const std::vector<std::unique_ptr<Node>>& a, const std::vector<std::unique_ptr<Node>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Node& x = *a[i];
        const Node& y = *b[i];
        if (x.kind != y.kind || x.title != y.title || x.key != y.key || x.depth != y.depth || x.flat != y.flat
            || x.bookName != y.bookName || x.partName != y.partName || x.sectionName != y.sectionName
            || x.chapter != y.chapter || x.userBook != y.userBook || !_sameTree(x.children, y.children))
            return false;
    }
    return true;
}

void BookTreeModel::_appendVisible(const Node* node, std::vector<const Node*>& rows) const
{
    rows.push_back(node);
    if (!node->children.empty() && _expanded.contains(node->key)) {
        for (const auto& child : node->children)
            _appendVisible(child.get(), rows);
    }
}

int BookTreeModel::_visibleDescendants(const Node* node) const
{
    if (node->children.empty() || !_expanded.contains(node->key))
        return 0;
    int count = 0;
    for (const auto& child : node->children)
        count += 1 + _visibleDescendants(child.get());
    return count;
}

void BookTreeModel::_rebuild()
{
    std::vector<std::unique_ptr<Node>> tree;
    if (_provider && _provider->books())
        tree = _buildTree(*_provider->books());
    if (_sameTree(tree, _tree))
        return; // the announcement changed nothing the tree shows

    const int before = rowCount();
    beginResetModel();
    _tree = std::move(tree);
    _rows.clear();
    for (const auto& node : _tree)
        _appendVisible(node.get(), _rows);
    endResetModel();
    if (rowCount() != before)
        emit countChanged();
}

int BookTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant BookTreeModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Node* node = _rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return node->title;
    case KindRole:
        return node->kind;
    case DepthRole:
        return node->depth;
    case FlatRole:
        return node->flat;
    case ExpandedRole:
        return !node->children.empty() && _expanded.contains(node->key);
    case ExpandableRole:
        return !node->children.empty();
    case BookNameRole:
        return node->bookName;
    case PartNameRole:
        return node->partName;
    case SectionNameRole:
        return node->sectionName;
    case ChapterRole:
        return node->chapter;
    case UserBookRole:
        return node->userBook;
    default:
        return {};
    }
}

QHash<int, QByteArray> BookTreeModel::roleNames() const
{
    return {
        { KindRole, "kind" },
        { DepthRole, "depth" },
        { TitleRole, "title" },
        { FlatRole, "flat" },
        { ExpandedRole, "expanded" },
        { ExpandableRole, "expandable" },
        { BookNameRole, "bookName" },
        { PartNameRole, "partName" },
        { SectionNameRole, "sectionName" },
        { ChapterRole, "chapter" },
        { UserBookRole, "userBook" },
    };
}

void BookTreeModel::toggle(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const Node* node = _rows[size_t(row)];
    if (node->children.empty())
        return;
    const QModelIndex index = this->index(row);
    if (_expanded.contains(node->key)) {
        const int hidden = _visibleDescendants(node);
        beginRemoveRows(QModelIndex(), row + 1, row + hidden);
        _expanded.remove(node->key);
        _rows.erase(_rows.begin() + row + 1, _rows.begin() + row + 1 + hidden);
        endRemoveRows();
    } else {
        _expanded.insert(node->key);
        std::vector<const Node*> shown;
        for (const auto& child : node->children)
            _appendVisible(child.get(), shown);
        beginInsertRows(QModelIndex(), row + 1, row + int(shown.size()));
        _rows.insert(_rows.begin() + row + 1, shown.begin(), shown.end());
        endInsertRows();
    }
    emit dataChanged(index, index, { ExpandedRole });
    emit countChanged();
    emit unfoldedKeysChanged();
}

QStringList BookTreeModel::unfoldedKeys() const
{
    QStringList keys(_expanded.begin(), _expanded.end());
    keys.sort();
    return keys;
}

void BookTreeModel::setUnfoldedKeys(const QStringList& keys)
{
    QSet<QString> wanted(keys.begin(), keys.end());
    if (wanted == _expanded)
        return;
    const int before = rowCount();
    beginResetModel();
    _expanded = std::move(wanted);
    _rows.clear();
    for (const auto& node : _tree)
        _appendVisible(node.get(), _rows);
    endResetModel();
    if (rowCount() != before)
        emit countChanged();
    emit unfoldedKeysChanged();
}

QVariantMap BookTreeModel::locationOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Node* node = _rows[size_t(row)];
    return {
        { QStringLiteral("book"), node->bookName },
        { QStringLiteral("part"), node->partName },
        { QStringLiteral("section"), node->sectionName },
        { QStringLiteral("chapter"), node->chapter },
    };
}
