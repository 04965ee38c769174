#include "document_memory.h"

#include "json_dom.h"

#include <QThreadPool>

DocumentMemory::DocumentMemory(qint64 keepBytes, int holdMs, QObject* parent)
    : QObject(parent)
    , _keepBytes(keepBytes)
    , _holdMs(std::max(0, holdMs))
{
    _hold.setSingleShot(true);
    _hold.setInterval(_holdMs);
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
    if (_spare.capacity() > _keepBytes || _parserBytes.load() > _keepBytes) {
        if (_holdMs == 0)
            release();
        else
            _hold.start();
    }
}

qint64 DocumentMemory::heldBytes() const
{
    return _spare.capacity() + (_worker ? _parserBytes.load() : qint64(JsonDom::parserCapacity()));
}

void DocumentMemory::afterParse()
{
    if (_holdMs == 0 && JsonDom::parserCapacity() > _keepBytes)
        JsonDom::releaseMemory(_keepBytes);
    _parserBytes = JsonDom::parserCapacity();
}

void DocumentMemory::release()
{
    _hold.stop();
    if (_spare.capacity() > _keepBytes)
        _spare = QByteArray();
    _releaseParser(_keepBytes);
}

void DocumentMemory::releaseAll()
{
    _hold.stop();
    _spare = QByteArray();
    _releaseParser(0);
}

void DocumentMemory::_releaseParser(qint64 keepBytes)
{
    if (!_worker) {
        JsonDom::releaseMemory(keepBytes);
        return;
    }
    _worker->start([this, keepBytes] {
        JsonDom::releaseMemory(keepBytes);
        _parserBytes = JsonDom::parserCapacity();
    });
}
