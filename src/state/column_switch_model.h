#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <utility>
#include <vector>

// The switches of the analysis attribute rows: one row per key of the UI state holder's column
// map, in its order, with the key (role "key") and its visible flag (role "shown", since an item
// has a "visible" of its own). The holder owns the map and this model; a toggle is one
// dataChanged() of that row's flag, so a strip of switches costs work in proportion to its keys.
class ColumnSwitchModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using ColumnMap = std::vector<std::pair<QString, bool>>;
    enum Role { KeyRole = Qt::UserRole + 1, VisibleRole };
    Q_ENUM(Role)

    // Reads `columns`, which must outlive the model.
    explicit ColumnSwitchModel(const ColumnMap* columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // Called by the holder: around a replacement of the whole map, and after one flag changed.
    void beginReplace() { beginResetModel(); }
    void endReplace();
    void flagChanged(int row);

signals:
    void countChanged();

private:
    const ColumnMap* _columns;
};
