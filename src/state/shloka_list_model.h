#pragma once

#include "content/shloka_collection.h"
#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ShlokaProvider;

// The verses of the open chapter, one row per verse in the collection's order (roles slokano and
// sparts). Follows its ShlokaProvider: the rows change when the held collection does.
class ShlokaListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { SlokanoRole = Qt::UserRole + 1, SpartsRole };
    Q_ENUM(Role)

    // Listens to the registry's ShlokaProvider.
    explicit ShlokaListModel(QObject* parent = nullptr);
    explicit ShlokaListModel(ShlokaProvider* provider, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

signals:
    void countChanged();

private:
    void _rebuild();

    QPointer<ShlokaProvider> _provider;
    QList<Shloka> _rows;
};
