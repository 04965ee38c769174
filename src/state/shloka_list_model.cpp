#include "shloka_list_model.h"

#include "holder_directory.h"
#include "shloka_provider.h"

namespace {

bool sameVerses(const QList<Shloka>& a, const QList<Shloka>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].slokano != b[i].slokano || a[i].sparts != b[i].sparts)
            return false;
    }
    return true;
}

} // namespace

ShlokaListModel::ShlokaListModel(QObject* parent)
    : ShlokaListModel(HolderDirectory::shlokaProvider(), parent)
{
}

ShlokaListModel::ShlokaListModel(ShlokaProvider* provider, QObject* parent)
    : QAbstractListModel(parent)
    , _provider(provider)
{
    if (_provider)
        connect(_provider, &ShlokaProvider::changed, this, &ShlokaListModel::_rebuild);
    _rebuild();
}

void ShlokaListModel::_rebuild()
{
    QList<Shloka> rows;
    if (_provider && _provider->shlokas())
        rows = _provider->shlokas()->values();
    if (sameVerses(rows, _rows))
        return;
    const int before = rowCount();
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (rowCount() != before)
        emit countChanged();
}

int ShlokaListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant ShlokaListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Shloka& shloka = _rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case SlokanoRole:
        return shloka.slokano;
    case SpartsRole:
        return shloka.sparts;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShlokaListModel::roleNames() const
{
    return { { SlokanoRole, "slokano" }, { SpartsRole, "sparts" } };
}
