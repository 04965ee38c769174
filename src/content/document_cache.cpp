#include "document_cache.h"

const DocumentCache::Entry* DocumentCache::find(const QString& address)
{
    const auto found = _byAddress.constFind(address);
    if (found == _byAddress.cend())
        return nullptr;
    _order.splice(_order.begin(), _order, *found); // iterators stay valid
    return &_order.front().second;
}

bool DocumentCache::insert(const QString& address, Entry entry)
{
    remove(address);
    const qint64 bytes = entry.document ? entry.document->bytes() : 0;
    if (!entry.document || bytes > _limitBytes)
        return false;
    _order.emplace_front(address, std::move(entry));
    _byAddress.insert(address, _order.begin());
    _heldBytes += bytes;
    trimTo(_limitBytes);
    return true;
}

std::shared_ptr<IndexedDocument> DocumentCache::remove(const QString& address)
{
    const auto found = _byAddress.find(address);
    if (found == _byAddress.end())
        return nullptr;
    std::shared_ptr<IndexedDocument> document = (*found)->second.document;
    _heldBytes -= document->bytes();
    _order.erase(*found);
    _byAddress.erase(found);
    return document;
}

void DocumentCache::trimTo(qint64 bytes)
{
    while (_heldBytes > bytes && !_order.empty())
        _drop(std::prev(_order.end()));
}

void DocumentCache::setLimitBytes(qint64 bytes)
{
    _limitBytes = bytes;
    trimTo(bytes);
}

void DocumentCache::_drop(Order::iterator at)
{
    std::shared_ptr<IndexedDocument> document = std::move(at->second.document);
    _heldBytes -= document->bytes();
    _byAddress.remove(at->first);
    _order.erase(at);
    if (onDropped)
        onDropped(std::move(document));
}
