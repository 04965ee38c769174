#include "study_item_model.h"

namespace {
bool sameRow(const StudyItem& a, const StudyItem& b) { return a.id == b.id && a.anchor == b.anchor; }
bool sameContent(const StudyItem& a, const StudyItem& b)
{
    return a.text == b.text && a.label == b.label && a.lemma == b.lemma && a.everyOccurrence == b.everyOccurrence
        && a.detached == b.detached && a.when == b.when && a.reference == b.reference;
}
} // namespace

StudyItemModel::StudyItemModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int StudyItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant StudyItemModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StudyItem& item = _items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id;
    case BookRole:
        return item.anchor.book;
    case PartRole:
        return item.anchor.part;
    case SectionRole:
        return item.anchor.section;
    case ChapterRole:
        return item.anchor.chapter;
    case SlokanoRole:
        return item.anchor.slokano;
    case WordPositionRole:
        return item.anchor.wordPosition;
    case WordTextRole:
        return item.anchor.wordText;
    case TextRole:
        return item.text;
    case LabelRole:
        return item.label;
    case LemmaRole:
        return item.lemma;
    case EveryOccurrenceRole:
        return item.everyOccurrence;
    case DetachedRole:
        return item.detached;
    case WhenRole:
        return item.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case ReferenceRole:
        return item.reference;
    default:
        return {};
    }
}

QHash<int, QByteArray> StudyItemModel::roleNames() const
{
    return { { ItemIdRole, "itemId" }, { BookRole, "book" }, { PartRole, "part" }, { SectionRole, "section" },
        { ChapterRole, "chapter" }, { SlokanoRole, "slokano" }, { WordPositionRole, "wordPosition" },
        { WordTextRole, "wordText" }, { TextRole, "noteText" }, { LabelRole, "label" }, { LemmaRole, "lemma" },
        { EveryOccurrenceRole, "everyOccurrence" }, { DetachedRole, "detached" }, { WhenRole, "when" },
        { ReferenceRole, "reference" } };
}

void StudyItemModel::setItems(QList<StudyItem> items)
{
    bool sameRows = items.size() == _items.size();
    for (qsizetype i = 0; sameRows && i < items.size(); ++i)
        sameRows = sameRow(items.at(i), _items.at(i));
    if (!sameRows) {
        const bool countChanges = items.size() != _items.size();
        beginResetModel();
        _items = std::move(items);
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (sameContent(items.at(i), _items.at(i)))
            continue;
        _items[i] = items.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}
