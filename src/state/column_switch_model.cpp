#include "column_switch_model.h"

ColumnSwitchModel::ColumnSwitchModel(const ColumnMap* columns, QObject* parent)
    : QAbstractListModel(parent)
    , _columns(columns)
{
}

int ColumnSwitchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_columns->size());
}

QVariant ColumnSwitchModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto& [key, visible] = (*_columns)[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case KeyRole:
        return key;
    case VisibleRole:
        return visible;
    default:
        return {};
    }
}

QHash<int, QByteArray> ColumnSwitchModel::roleNames() const
{
    return { { KeyRole, "key" }, { VisibleRole, "shown" } };
}

void ColumnSwitchModel::endReplace()
{
    endResetModel();
    emit countChanged();
}

void ColumnSwitchModel::flagChanged(int row)
{
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { VisibleRole });
}
