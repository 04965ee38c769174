#pragma once

#include "search_hit.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The hits of the last search, one row per verse, in library order: the verse's place, the line of
// its first word found with that word marked, and every word found in it (the first one's word,
// stem and meaning also alone, for the views that show one).
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The search results belong to LibrarySearch")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        BookRole = Qt::UserRole + 1,
        PartRole,
        SectionRole,
        ChapterRole,
        SlokanoRole,
        PlaceRole, // "book › part › section · chapter.verse", without a "null" or empty level
        LineBeforeRole,
        LineMatchRole,
        LineAfterRole,
        WordRole,
        StemRole,
        MeaningRole,
        WordsRole, // every word found in the verse: {word, meaning} (the stem for a word without one)
        HitCountRole,
        UserBookRole, // the verse is of a book of the user's own library
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // Groups the hits by verse, keeping the order in which each verse first occurs; at most
    // `verseLimit` verses are kept (a negative limit keeps them all). Returns whether verses were
    // left out.
    bool setHits(QList<SearchHit> hits, int verseLimit = -1);
    // The first hit of each verse.
    QList<SearchHit> hits() const;

    static QString placeOf(const SearchHit& hit);

signals:
    void countChanged();

private:
    // The hits of one verse, the first in library order first.
    QList<QList<SearchHit>> _verses;
};
