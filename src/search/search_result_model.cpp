/*
 * Holds the last search's hits as a flat list model, one row per verse, for QML views. setHits
 * groups incoming hits into `_verses` by place, in first-seen order, and resets the model. data
 * serves each row's place and first-hit fields, plus the list of all words found in the verse.
 * countChanged fires only when the number of rows changes.
 */
#include "search_result_model.h"

#include <QHash>
#include <QVariantMap>

// A flat list: only the invalid root index has children.
int SearchResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_verses.size()); }

QString SearchResultModel::placeOf(const SearchHit& hit)
{
    QStringList levels { hit.book };
    for (const QString& level : { hit.part, hit.section }) {
        // A level that is empty or the literal text "null" is left out of the place.
        if (!level.isEmpty() && level != u"null")
            levels << level;
    }
    // Book "Gita", part "null", section "" and verse 2.47 give "Gita · 2.47"; with part "I" and
    // section "A" the result is "Gita › I › A · 2.47".
    return levels.join(QStringLiteral(" › ")) + QStringLiteral(" · ") + hit.chapter + u'.' + hit.slokano;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes of another model, of a child level, or outside the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QList<SearchHit>& verse = _verses[index.row()];
    // Every stored verse holds at least one hit, because setHits creates each verse from the hit
    // that opens it.
    const SearchHit& hit = verse.first();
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
    case WordsRole: {
        QVariantList words;
        for (const SearchHit& each : verse) {
            // A hit with no surface word shows its stem in the words list instead.
            words << QVariantMap { { QStringLiteral("word"), each.word.isEmpty() ? each.stem : each.word },
                { QStringLiteral("meaning"), each.meaning } };
        }
        return words;
    }
    case HitCountRole:
        return int(verse.size());
    case UserBookRole:
        return hit.userLibrary;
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
        { WordsRole, "words" },
        { HitCountRole, "hitCount" },
        { UserBookRole, "userBook" },
    };
}

bool SearchResultModel::setHits(QList<SearchHit> hits, int verseLimit)
{
    QList<QList<SearchHit>> verses;
    QHash<QString, qsizetype> rowOf;
    bool leftOut = false;
    for (SearchHit& hit : hits) {
        // The "u" marks a user-library verse, so it never merges with a bundled verse at the same
        // place. The NUL separator keeps fields from running together: book "a", part "bc" and
        // book "ab", part "c" give different keys.
        const QString key = QStringList { hit.userLibrary ? QStringLiteral("u") : QString(), hit.book, hit.part,
            hit.section, hit.chapter, hit.slokano }
                                .join(QChar(0));
        const auto found = rowOf.constFind(key);
        if (found != rowOf.constEnd()) {
            // Hits of a verse already kept are still added after the limit is reached, because the
            // lookup comes before the limit check.
            verses[*found].append(std::move(hit));
            continue;
        }
        // A limit of 0 keeps no verse; any hit that would start a new verse past the limit is
        // dropped and reported.
        if (verseLimit >= 0 && verses.size() >= verseLimit) {
            leftOut = true;
            continue;
        }
        rowOf.insert(key, verses.size());
        verses.append(QList<SearchHit> { std::move(hit) });
    }
    // The model is always reset, but countChanged is emitted only if the number of rows differs.
    const bool countChanges = verses.size() != _verses.size();
    beginResetModel();
    _verses = std::move(verses);
    endResetModel();
    if (countChanges)
        emit countChanged();
    return leftOut;
}

QList<SearchHit> SearchResultModel::hits() const
{
    QList<SearchHit> first;
    first.reserve(_verses.size());
    // first() is safe here, because every verse holds at least one hit.
    for (const QList<SearchHit>& verse : _verses)
        first << verse.first();
    return first;
}
