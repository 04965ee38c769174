#include "search_result_model.h"

int SearchResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_hits.size()); }

QString SearchResultModel::placeOf(const SearchHit& hit)
{
    QStringList levels { hit.book };
    for (const QString& level : { hit.part, hit.section }) {
        if (!level.isEmpty() && level != u"null")
            levels << level;
    }
    return levels.join(QStringLiteral(" › ")) + QStringLiteral(" · ") + hit.chapter + u'.' + hit.slokano;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SearchHit& hit = _hits[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case PlaceRole:
        return placeOf(hit);
    case BookRole:
        return hit.book;
    case PartRole:
        return hit.part;
    case SectionRole:
        return hit.section;
    case ChapterRole:
        return hit.chapter;
    case SlokanoRole:
        return hit.slokano;
    case LineBeforeRole:
        return hit.lineBefore;
    case LineMatchRole:
        return hit.lineMatch;
    case LineAfterRole:
        return hit.lineAfter;
    case WordRole:
        return hit.word;
    case StemRole:
        return hit.stem;
    case MeaningRole:
        return hit.meaning;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultModel::roleNames() const
{
    return {
        { BookRole, "book" },
        { PartRole, "part" },
        { SectionRole, "section" },
        { ChapterRole, "chapter" },
        { SlokanoRole, "slokano" },
        { PlaceRole, "place" },
        { LineBeforeRole, "lineBefore" },
        { LineMatchRole, "lineMatch" },
        { LineAfterRole, "lineAfter" },
        { WordRole, "word" },
        { StemRole, "stem" },
        { MeaningRole, "meaning" },
    };
}

void SearchResultModel::setHits(QList<SearchHit> hits)
{
    const bool countChanges = hits.size() != _hits.size();
    beginResetModel();
    _hits = std::move(hits);
    endResetModel();
    if (countChanges)
        emit countChanged();
}
