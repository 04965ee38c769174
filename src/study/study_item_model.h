#pragma once

#include "study_anchor.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One row of the study lists: a bookmark, a note or a verse of the history.
struct StudyItem {
    qint64 id = 0; // the bookmark's or note's id; 0 for a verse of the history
    StudyAnchor anchor;
    QString text; // the note's text
    QString label; // the bookmark's label
    QString lemma;
    bool everyOccurrence = false;
    bool detached = false;
    QDateTime when; // added, changed or opened
    QString reference; // the verse's place as a reader reads it
};

// A list of bookmarks, notes or history entries for the study panel. It is filled whole from a
// list read off the interface thread; rows are only read.
class StudyItemModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the study provider")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        BookRole,
        PartRole,
        SectionRole,
        ChapterRole,
        SlokanoRole,
        WordPositionRole,
        WordTextRole,
        TextRole,
        LabelRole,
        LemmaRole,
        EveryOccurrenceRole,
        DetachedRole,
        WhenRole,
        ReferenceRole
    };

    explicit StudyItemModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(_items.size()); }
    const QList<StudyItem>& items() const { return _items; }

    // Takes the new rows: a reset when the rows differ in number or in what they are, otherwise
    // only the rows that changed are announced.
    void setItems(QList<StudyItem> items);

signals:
    void countChanged();

private:
    QList<StudyItem> _items;
};
