#pragma once

#include "indexed_document.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <list>
#include <memory>

// The site documents read recently, kept indexed (IndexedDocument) by their address, so that the
// next verse of an open book costs one check that the document is unchanged instead of reading it
// again. Bounded by bytes: the least recently used documents go first; a document larger than the
// whole limit is not kept. Each document keeps what tells whether it has changed:
// - over HTTP its validators (ETag, Last-Modified), sent back in a conditional GET (304: unchanged);
// - from a folder the file's identity (size, modification and change times, device and inode).
// Used on the interface thread only; the documents themselves may be read on any thread.
class DocumentCache {
public:
    struct Validators {
        QByteArray etag;
        QByteArray lastModified;
        // A folder's file; -1 when unknown.
        qint64 size = -1;
        qint64 modifiedNs = -1;
        qint64 changedNs = -1;
        quint64 device = 0;
        quint64 inode = 0;

        bool canRevalidate() const { return !etag.isEmpty() || !lastModified.isEmpty() || size >= 0; }
        bool sameFile(const Validators& other) const
        {
            return size >= 0 && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs
                && device == other.device && inode == other.inode;
        }
    };
    struct Entry {
        std::shared_ptr<IndexedDocument> document;
        Validators validators;
    };

    explicit DocumentCache(qint64 limitBytes)
        : _limitBytes(limitBytes)
    {
    }

    qint64 limitBytes() const { return _limitBytes; }
    qint64 heldBytes() const { return _heldBytes; }
    qsizetype count() const { return qsizetype(_order.size()); }

    // The entry for `address` (marked as used now), or nullptr.
    const Entry* find(const QString& address);
    // Keeps `entry` under `address` (replacing what was there), then drops the least recently used
    // entries until the limit holds. False when the document alone is larger than the limit (not kept).
    bool insert(const QString& address, Entry entry);
    // Drops the entry of `address`; returns its document (so its memory can be reused) or nullptr.
    std::shared_ptr<IndexedDocument> remove(const QString& address);
    // Drops entries, least recently used first, until at most `bytes` are held.
    void trimTo(qint64 bytes);
    void setLimitBytes(qint64 bytes);

    // Called with the document of each entry dropped to keep the limit (so its memory can be reused).
    std::function<void(std::shared_ptr<IndexedDocument>)> onDropped;

private:
    using Order = std::list<std::pair<QString, Entry>>; // most recently used first
    void _drop(Order::iterator at);

    qint64 _limitBytes;
    qint64 _heldBytes = 0;
    Order _order;
    QHash<QString, Order::iterator> _byAddress;
};
