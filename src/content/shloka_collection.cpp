#include "shloka_collection.h"

void ShlokaCollection::insert(const Shloka& shloka)
{
    const auto it = _index.constFind(shloka.slokano);
    if (it != _index.constEnd()) {
        _order[*it] = shloka;
        return;
    }
    _index.insert(shloka.slokano, _order.size());
    _order.append(shloka);
}

const Shloka* ShlokaCollection::find(const QString& slokano) const
{
    const auto it = _index.constFind(slokano);
    return it == _index.constEnd() ? nullptr : &_order[*it];
}
