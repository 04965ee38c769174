#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

// Random access to the text of a dictionary's data file: a plain ".dict", or a ".dict.dz" (gzip
// with a dictzip chunk table, read chunk by chunk through zlib). A gzip file without the chunk
// table is unpacked once into a temporary file. Memory stays bounded: at most a few chunks are
// kept. Failures throw ContentError naming the file.
class DictzipFile {
public:
    explicit DictzipFile(const QString& path);
    ~DictzipFile();

    // The bytes [offset, offset + length) of the uncompressed text; false when they lie outside it
    // or a chunk is damaged (the reason is then in error()).
    bool read(quint64 offset, quint64 length, QByteArray& out);
    QString error() const { return _error; }
    // The size of the file on disk.
    qint64 fileSize() const { return _file.size(); }
    // The size of the uncompressed text.
    quint64 textSize() const { return _textSize; }

private:
    bool _readChunkTable();
    void _unpackWhole();
    bool _chunk(quint32 index, const QByteArray*& data);

    QFile _file;
    std::unique_ptr<QTemporaryFile> _unpacked; // a gzip file without a chunk table, unpacked
    QFile* _plain = nullptr; // the file read as plain text (the original or the unpacked one)
    quint64 _textSize = 0;
    quint32 _chunkLength = 0;
    std::vector<quint64> _chunkOffsets; // chunk i's compressed bytes: [_chunkOffsets[i], _chunkOffsets[i+1])
    struct Cached {
        quint32 index = 0xffffffffu;
        QByteArray data;
    };
    Cached _cache[4];
    quint32 _nextSlot = 0;
    QString _error;
};
