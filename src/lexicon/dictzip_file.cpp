/*
 * Gives random access to a dictionary's uncompressed text, whether the file is plain, dictzip or
 * ordinary gzip. The constructor peeks at the first two bytes. The gzip magic 1f 8b sends it to
 * _readChunkTable: on success reads go chunk by chunk through _chunk, and otherwise _unpackWhole
 * inflates everything into a temporary file. Any other file is read as it stands. Both plain cases
 * set _plain, and read() branches on it. Chunked reads share a four-slot cache filled in turn, and
 * a failed read() leaves its reason in _error instead of throwing.
 */
#include "dictzip_file.h"

#include "content_error.h"

#include <QDir>
#include <zlib.h>

namespace {

// Reads a little-endian 16-bit value, as gzip stores its lengths: bytes 34 12 give 0x1234.
quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

DictzipFile::DictzipFile(const QString& path)
    : _file(path)
{
    if (!_file.open(QIODevice::ReadOnly))
        throw ContentError::exception(cannotRead(path, _file.errorString()));
    // peek leaves the position at 0, so _readChunkTable reads the header from the start.
    const QByteArray magic = _file.peek(2);
    if (magic.size() == 2 && uchar(magic[0]) == 0x1f && uchar(magic[1]) == 0x8b) {
        // A gzip file whose header has no usable RA field is unpacked whole instead.
        if (!_readChunkTable())
            _unpackWhole();
    } else {
        _plain = &_file;
        _textSize = quint64(_file.size());
    }
}

DictzipFile::~DictzipFile() = default;

// The gzip header's "RA" field: version, chunk length, chunk count, then each chunk's compressed size.
bool DictzipFile::_readChunkTable()
{
    // The fixed 10-byte gzip header; byte 3 holds the flags that say which optional parts follow
    // it.
    const QByteArray head = _file.read(10);
    if (head.size() < 10)
        return false;
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const uchar flags = h[3];
    if (!(flags & 0x04)) // no extra field: an ordinary gzip file
        return false;
    const QByteArray lengthBytes = _file.read(2);
    if (lengthBytes.size() < 2)
        return false;
    const quint16 extraLength = le16(reinterpret_cast<const uchar*>(lengthBytes.constData()));
    const QByteArray extra = _file.read(extraLength);
    if (extra.size() < extraLength)
        return false;
    const auto* e = reinterpret_cast<const uchar*>(extra.constData());
    std::vector<quint16> sizes;
    // Each subfield is two ID bytes, a 16-bit length, then that many bytes; a length running past
    // the extra field refuses the table.
    for (int at = 0; at + 4 <= extra.size();) {
        const quint16 fieldLength = le16(e + at + 2);
        if (at + 4 + fieldLength > extra.size())
            return false;
        // The RA payload holds the version at 0, the chunk length at 2, the count at 4, then the
        // sizes from 6, so a count of 3 needs at least 12 bytes; a zero chunk length is refused
        // because read() divides by it.
        if (e[at] == 'R' && e[at + 1] == 'A' && fieldLength >= 6) {
            const uchar* field = e + at + 4;
            _chunkLength = le16(field + 2);
            const quint16 count = le16(field + 4);
            if (6 + 2 * count > fieldLength || _chunkLength == 0)
                return false;
            for (quint16 i = 0; i < count; ++i)
                sizes.push_back(le16(field + 6 + 2 * i));
        }
        at += 4 + fieldLength;
    }
    if (sizes.empty())
        return false;
    // The name, the comment and the header's checksum come before the data.
    auto skipZeroEnded = [this] {
        char c = 0;
        // Reads up to and including the zero byte; at the end of the file it simply stops.
        while (_file.getChar(&c) && c != 0) { }
    };
    if (flags & 0x08)
        skipZeroEnded();
    if (flags & 0x10)
        skipZeroEnded();
    if (flags & 0x02)
        _file.read(2);
    // The compressed data starts here and each chunk begins where the previous one ends: sizes 100
    // and 80 after a 40-byte header give offsets 40, 140 and 220, the last one closing the final
    // chunk.
    quint64 at = quint64(_file.pos());
    _chunkOffsets.reserve(sizes.size() + 1);
    for (const quint16 size : sizes) {
        _chunkOffsets.push_back(at);
        at += size;
    }
    _chunkOffsets.push_back(at);
    _textSize = quint64(_chunkLength) * sizes.size(); // an upper bound; the last chunk may be shorter
    return true;
}

void DictzipFile::_unpackWhole()
{
    _unpacked = std::make_unique<QTemporaryFile>();
    if (!_unpacked->open())
        throw ContentError::exception(cannotRead(_file.fileName(), QStringLiteral("no temporary file could be made")));
    _file.seek(0);
    // Window bits 15 + 32 let zlib recognise the gzip or zlib header by itself.
    z_stream stream {};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        throw ContentError::exception(cannotRead(_file.fileName(), QStringLiteral("zlib could not start")));
    QByteArray in(1 << 16, Qt::Uninitialized);
    QByteArray out(1 << 16, Qt::Uninitialized);
    int status = Z_OK;
    // Stops at the first stream end or when the file gives no more bytes.
    while (status != Z_STREAM_END) {
        const qint64 got = _file.read(in.data(), in.size());
        if (got <= 0)
            break;
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = uInt(got);
        while (stream.avail_in > 0 && status != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                inflateEnd(&stream);
                throw ContentError::exception(
                    cannotRead(_file.fileName(), QStringLiteral("its compressed data is damaged")));
            }
            _unpacked->write(out.constData(), out.size() - stream.avail_out);
            // Z_BUF_ERROR means no progress is possible with this input, so the next block of the
            // file is read instead of looping.
            if (status == Z_BUF_ERROR)
                break;
        }
    }
    inflateEnd(&stream);
    _unpacked->flush();
    // Rewound so that read() seeks within it as in a plain file.
    _unpacked->seek(0);
    _plain = _unpacked.get();
    _textSize = quint64(_unpacked->size());
}

bool DictzipFile::_chunk(quint32 index, const QByteArray*& data)
{
    // A cached chunk is handed back without reading; the pointer stays valid until four other
    // chunks have been loaded into the slots.
    for (const Cached& cached : _cache) {
        if (cached.index == index) {
            data = &cached.data;
            return true;
        }
    }
    // When read() calls, index is always below the chunk count, because its range check keeps
    // offsets below count × chunk length; so index + 1 is the closing offset.
    const quint64 begin = _chunkOffsets[index];
    const quint64 size = _chunkOffsets[index + 1] - begin;
    if (!_file.seek(qint64(begin))) {
        _error = QStringLiteral("chunk %1 lies outside the file").arg(index);
        return false;
    }
    const QByteArray packed = _file.read(qint64(size));
    if (quint64(packed.size()) != size) {
        _error = QStringLiteral("chunk %1 is cut short").arg(index);
        return false;
    }
    Cached& slot = _cache[_nextSlot];
    _nextSlot = (_nextSlot + 1) % 4;
    // The slot is marked empty first, so a failed inflate leaves no stale index pointing at
    // half-written data.
    slot.index = 0xffffffffu;
    slot.data.resize(_chunkLength);
    z_stream stream {};
    // Window bits -15: each chunk is raw deflate data with no header, flushed so it can be
    // inflated on its own.
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(slot.data.data());
    stream.avail_out = _chunkLength;
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    const uInt produced = _chunkLength - stream.avail_out;
    inflateEnd(&stream);
    // A chunk normally ends before the stream's end, so Z_BUF_ERROR with some output counts as
    // success.
    if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && produced > 0)) {
        _error = QStringLiteral("chunk %1 is damaged").arg(index);
        return false;
    }
    slot.data.resize(produced);
    slot.index = index;
    data = &slot.data;
    return true;
}

bool DictzipFile::read(quint64 offset, quint64 length, QByteArray& out)
{
    out.clear();
    if (_plain) {
        // The second test catches offset + length wrapping past 2^64.
        if (offset + length > _textSize || offset + length < offset) {
            _error = QStringLiteral("it lies beyond the end of the text (%1 bytes)").arg(_textSize);
            return false;
        }
        _plain->seek(qint64(offset));
        out = _plain->read(qint64(length));
        if (quint64(out.size()) != length) {
            _error = QStringLiteral("reading the text failed");
            return false;
        }
        return true;
    }
    if (offset + length > _textSize || offset + length < offset) {
        _error = QStringLiteral("it lies beyond the end of the text");
        return false;
    }
    out.reserve(qsizetype(length));
    quint64 at = offset;
    const quint64 end = offset + length;
    while (at < end) {
        // With a chunk length of 58315, offset 120000 lies in chunk 2, 3370 bytes in; a read that
        // crosses that chunk's end continues in chunk 3.
        const quint32 index = quint32(at / _chunkLength);
        const QByteArray* data = nullptr;
        if (!_chunk(index, data))
            return false;
        const quint64 within = at - quint64(index) * _chunkLength;
        // Since _textSize is only an upper bound, a range inside it can still reach past the
        // shorter last chunk; that case is caught here.
        if (within >= quint64(data->size())) {
            _error = QStringLiteral("it lies beyond the end of the text");
            return false;
        }
        const quint64 take = std::min<quint64>(end - at, quint64(data->size()) - within);
        out.append(data->constData() + within, qsizetype(take));
        at += take;
    }
    return true;
}
