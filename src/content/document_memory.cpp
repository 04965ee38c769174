#include "document_memory.h"

#include "json_dom.h"

DocumentMemory::DocumentMemory(qint64 keepBytes, int holdMs, QObject* parent)
    : QObject(parent)
    , _keepBytes(keepBytes)
{
    _hold.setSingleShot(true);
    _hold.setInterval(std::max(0, holdMs));
    connect(&_hold, &QTimer::timeout, this, &DocumentMemory::release);
}

QByteArray DocumentMemory::take()
{
    QByteArray buffer = std::move(_spare);
    _spare = QByteArray();
    buffer.resize(0);
    return buffer;
}

void DocumentMemory::giveBack(QByteArray buffer)
{
    // A shared buffer cannot be written again without a copy; the larger one is the one to keep.
    if (!buffer.data_ptr().isShared() && buffer.capacity() > _spare.capacity())
        _spare = std::move(buffer);
    buffer = QByteArray();
    if (_spare.capacity() > _keepBytes || JsonDom::parserCapacity() > _keepBytes) {
        if (_hold.interval() == 0)
            release();
        else
            _hold.start();
    }
}

qint64 DocumentMemory::heldBytes() const { return _spare.capacity() + JsonDom::parserCapacity(); }

void DocumentMemory::release()
{
    _hold.stop();
    if (_spare.capacity() > _keepBytes)
        _spare = QByteArray();
    JsonDom::releaseMemory(_keepBytes);
}
