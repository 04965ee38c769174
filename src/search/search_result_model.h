#pragma once

#include "search_hit.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The hits of the last search, one row per word found, in library order.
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
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    void setHits(QList<SearchHit> hits);
    const QList<SearchHit>& hits() const { return _hits; }

    static QString placeOf(const SearchHit& hit);

signals:
    void countChanged();

private:
    QList<SearchHit> _hits;
};
