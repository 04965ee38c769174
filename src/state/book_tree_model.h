#pragma once

#include "content/book.h"
#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

class BookProvider;

// The book list as the rows of a tree view: books, parts, sections and chapters flattened into the
// rows that are visible, with each entry's folded or unfolded state kept across reloads (entries
// are known by their path of names). Every entry starts folded.
//
// A book with exactly one part named "" that holds exactly one group named "" is flattened: its
// chapters are its direct children (the book and its chapters have flat = true) and opening one
// stores "null" as part and section.
//
// Row kinds: "book", "part", "section", "chapter"; "emptyParts" stands in for a book without parts
// (title = the book's name), "noSections" for the empty child list of a part, "noChapters" for the
// empty child list of a section (or of a flattened book).
class BookTreeModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The keys of the unfolded entries, so that another view of the library can show the same
    // ones unfolded. A key is the path of the entry's names from its book down:
    // "/<kind>:<length of name>:<name>#<how many earlier siblings of that kind have the name>" per
    // level, kind "book", "part" or "section". Keys of entries not in the tree (yet) are kept.
    Q_PROPERTY(QStringList unfoldedKeys READ unfoldedKeys WRITE setUnfoldedKeys NOTIFY unfoldedKeysChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        DepthRole,
        TitleRole,
        FlatRole,
        ExpandedRole,
        ExpandableRole,
        BookNameRole,
        PartNameRole,
        SectionNameRole,
        ChapterRole,
        UserBookRole, // the row belongs to a book of the user's own library
    };
    Q_ENUM(Role)

    // Listens to the registry's BookProvider.
    explicit BookTreeModel(QObject* parent = nullptr);
    explicit BookTreeModel(BookProvider* provider, QObject* parent = nullptr);
    ~BookTreeModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // Folds or unfolds the entry of that row; rows without children ignore it.
    Q_INVOKABLE void toggle(int row);
    // {book, part, section, chapter} of the row's entry ("null" as part and section in a flattened
    // book; "" for levels below the entry); an empty map for a row out of range.
    Q_INVOKABLE QVariantMap locationOf(int row) const;

    QStringList unfoldedKeys() const;
    void setUnfoldedKeys(const QStringList& keys);

signals:
    void countChanged();
    void unfoldedKeysChanged();

private:
    struct Node {
        QString kind;
        QString title;
        QString key; // path of names, unique among the tree's entries
        int depth = 0;
        bool flat = false;
        QString bookName;
        QString partName;
        QString sectionName;
        QString chapter;
        bool userBook = false;
        std::vector<std::unique_ptr<Node>> children;
    };

    void _rebuild();
    static std::vector<std::unique_ptr<Node>> _buildTree(const QList<Book>& books);
    static bool _sameTree(const std::vector<std::unique_ptr<Node>>& a, const std::vector<std::unique_ptr<Node>>& b);
    void _appendVisible(const Node* node, std::vector<const Node*>& rows) const;
    int _visibleDescendants(const Node* node) const;

    QPointer<BookProvider> _provider;
    std::vector<std::unique_ptr<Node>> _tree;
    std::vector<const Node*> _rows;
    QSet<QString> _expanded;
};
