/*
 * Reads a StarDict dictionary into a LexiconSink. read parses the ".ifo" header for the offset
 * width and field types, finds the companion files, then streams the index through RecordStream
 * one record at a time. For each record it fetches the entry's bytes from the text file by offset
 * and size and turns them into one meaning with meaningOf and fieldText. Headwords are kept by
 * index position so that the optional synonym file, read afterwards with the same stream class,
 * can map each synonym onto its entry as a form. Unusable files throw ContentError, while bad
 * records go to the sink's skip and reading goes on.
 */
#include "stardict_reader.h"

#include "content_error.h"
#include "dictzip_file.h"
#include "lexicon_sink.h"
#include "lexicon_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <vector>
#include <zlib.h>

namespace {

QString cannotRead(const QString& path, const QString& reason)
{
    // Every thrown message is built here, so they share one wording.
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

// Suffixes are tried in the order given and the first that names a regular file wins; an empty
// string means none exists.
QString firstExisting(const QString& base, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes) {
        const QString candidate = base + QLatin1String(suffix);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// The index, binary field sizes and synonym targets all hold their numbers big-endian; p must have
// four readable bytes.
quint32 be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

// A gzip or plain file read as a stream of records, with a buffer that never holds more than one
// read's worth plus one unfinished record.
class RecordStream {
public:
    explicit RecordStream(const QString& path)
        : _path(path)
    {
        // zlib's gzopen also reads files that are not gzip-compressed, passing them through as
        // they are, which is how a plain ".idx" and an ".idx.gz" share this class.
        _file = gzopen(QFile::encodeName(path).constData(), "rb");
        if (!_file)
            throw ContentError::exception(cannotRead(path, QStringLiteral("it cannot be opened")));
        // Sets zlib's internal buffer to 128 KiB; _fill asks for 64 KiB at a time.
        gzbuffer(_file, 1 << 17);
    }
    ~RecordStream() { gzclose(_file); }

    // The next word (up to its NUL) and `tail` more bytes; false at the clean end of the file.
    bool next(QByteArray& word, int tail, QByteArray& rest)
    {
        for (;;) {
            const qsizetype zero = _buffer.indexOf('\0', _at);
            // A record is complete only when its NUL and all `tail` bytes after it are in the
            // buffer. Otherwise more input is read and the search repeats from the record's start.
            if (zero >= 0 && _buffer.size() - (zero + 1) >= tail) {
                word = _buffer.mid(_at, zero - _at);
                rest = _buffer.mid(zero + 1, tail);
                _at = zero + 1 + tail;
                return true;
            }
            if (!_fill()) {
                // Leftover bytes with no more input mean the file ends inside a record, which is
                // an error rather than a clean end.
                if (_at < _buffer.size())
                    throw ContentError::exception(cannotRead(_path, QStringLiteral("its last record is cut short")));
                return false;
            }
        }
    }
    // gzoffset gives the position in the file on disk, compressed or not, so it can be compared
    // with the file size used for progress.
    qint64 consumed() const { return gzoffset(_file); }

private:
    bool _fill()
    {
        // Dropping the consumed prefix first keeps the buffer to the unfinished record plus the
        // new chunk.
        _buffer.remove(0, _at);
        _at = 0;
        const qsizetype old = _buffer.size();
        _buffer.resize(old + (1 << 16));
        const int got = gzread(_file, _buffer.data() + old, 1 << 16);
        if (got < 0) {
            _buffer.resize(old);
            throw ContentError::exception(cannotRead(_path, QStringLiteral("its compressed data is damaged")));
        }
        // Shrinks the 64 KiB just added to the bytes actually read; zero bytes means the end of
        // input.
        _buffer.resize(old + got);
        return got > 0;
    }

    QString _path;
    gzFile _file = nullptr;
    QByteArray _buffer;
    qsizetype _at = 0;
};

// One text field in the stored form of a meaning; empty for fields that are not text.
bool fieldText(char type, QByteArrayView bytes, QString& out)
{
    QString text;
    // Invalid UTF-8 fails for every type, even types whose text is then dropped.
    if (!LexiconText::strictUtf8(bytes, text))
        return false;
    switch (type) {
    case 'h':
    case 'g':
    case 'x':
        out = text;
        break;
    case 't':
        // The field is escaped, then wrapped in square brackets.
        out = QLatin1String("[") + LexiconText::escapePlain(text) + QLatin1String("]");
        break;
    case 'm':
    case 'l':
    case 'y':
    case 'k':
    case 'w':
        out = LexiconText::escapePlain(text);
        break;
    // Other lowercase types are accepted but give empty text, which meaningOf then leaves out.
    default:
        out.clear();
    }
    return true;
}

// The meaning of one entry's data; an empty reason when it could be read.
QString meaningOf(QByteArrayView data, const QByteArray& types, QString& reason)
{
    QStringList parts;
    qsizetype at = 0;
    // take reads one field of the given type starting at `at` and moves `at` past it. `last` marks
    // the final field of a sametypesequence, which has no terminator or size prefix and runs to
    // the end of the data.
    auto take = [&](char type, bool last) -> bool {
        QByteArrayView field;
        // Lowercase types are NUL-terminated text; a missing NUL ends the field at the end of the
        // data.
        if (type >= 'a' && type <= 'z') {
            qsizetype end = last ? data.size() : data.indexOf('\0', at);
            if (end < 0)
                end = data.size();
            field = data.sliced(at, end - at);
            // Steps past the NUL only when there was one, so `at` never goes beyond data.size().
            at = end + (end < data.size() ? 1 : 0);
        } else {
            // Any other type byte is read as binary data with a four-byte big-endian size in
            // front. For example, the bytes 00 00 01 00 announce 256 bytes of data.
            qsizetype size = data.size() - at;
            if (!last) {
                if (at + 4 > data.size()) {
                    reason = QStringLiteral("a field's size is cut short");
                    return false;
                }
                size = be32(reinterpret_cast<const uchar*>(data.data() + at));
                at += 4;
                // Compared against the remaining byte count, so a huge size cannot overflow at +
                // size.
                if (size > data.size() - at) {
                    reason = QStringLiteral("a field runs past the entry's end");
                    return false;
                }
            }
            at += size;
            return true; // pictures, sounds and other binary fields are left out
        }
        QString text;
        if (!fieldText(type, field, text)) {
            reason = QStringLiteral("its meaning is not valid UTF-8");
            return false;
        }
        // Whitespace-only fields are dropped so they add no empty "<br>" sections.
        if (!text.trimmed().isEmpty())
            parts << text;
        return true;
    };
    // With sametypesequence the types come from the header and the data holds no type bytes.
    // Without it, each field is preceded by its own type byte, as the loop below reads.
    if (!types.isEmpty()) {
        for (qsizetype i = 0; i < types.size() && at <= data.size(); ++i) {
            if (!take(types[i], i + 1 == types.size()))
                return QString();
        }
    } else {
        while (at < data.size()) {
            const char type = data[at++];
            if (!take(type, false))
                return QString();
        }
    }
    // Every field dropped or binary: the entry is reported as empty. read goes by reason, not by
    // the returned text.
    if (parts.isEmpty())
        reason = QStringLiteral("its meaning is empty");
    return parts.join(QLatin1String("<br>"));
}

} // namespace

StarDictReader::Companions StarDictReader::companions(const QString& ifoPath)
{
    QString base = ifoPath;
    // The last four characters are dropped whatever they are.
    base.chop(4); // ".ifo"
    // The order sets the preference; for the text, a ".dict.dz" beside a ".dict" is the one used.
    return { firstExisting(base, { ".idx", ".idx.gz", ".idx.dz" }), firstExisting(base, { ".dict.dz", ".dict" }),
        firstExisting(base, { ".syn", ".syn.dz", ".syn.gz" }) };
}

void StarDictReader::read(const QString& ifoPath, LexiconSink& sink)
{
    QFile ifo(ifoPath);
    if (!ifo.open(QIODevice::ReadOnly))
        throw ContentError::exception(cannotRead(ifoPath, ifo.errorString()));
    // Only the first MiB of the header is read, and anything past it is ignored.
    const QByteArray ifoText = ifo.read(1 << 20);
    QString ifoString;
    if (!LexiconText::strictUtf8(ifoText, ifoString))
        throw ContentError::exception(cannotRead(ifoPath, QStringLiteral("it is not valid UTF-8")));
    QStringList lines = ifoString.split(u'\n');
    // The first line is compared trimmed, so a trailing "\r" from Windows line ends still passes.
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String("StarDict's dict ifo file"))
        throw ContentError::exception(
            cannotRead(ifoPath, QStringLiteral("it does not begin with \"StarDict's dict ifo file\"")));
    QHash<QString, QString> info;
    for (const QString& line : lines.mid(1)) {
        const qsizetype equals = line.indexOf(u'=');
        // equals > 0 rejects lines that start with "=", and a repeated key keeps its last value.
        if (equals > 0)
            info.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    // A missing key means 32; a value that is not a number converts to 0 and is rejected below.
    const int offsetBits = info.value(QStringLiteral("idxoffsetbits"), QStringLiteral("32")).toInt();
    if (offsetBits != 32 && offsetBits != 64)
        throw ContentError::exception(cannotRead(ifoPath, QStringLiteral("idxoffsetbits should be 32 or 64")));
    // Empty when absent, which makes meaningOf read each entry's own type bytes.
    const QByteArray types = info.value(QStringLiteral("sametypesequence")).toLatin1();
    sink.describe(info.value(QStringLiteral("bookname")), info.value(QStringLiteral("description")));

    const Companions files = companions(ifoPath);
    if (files.index.isEmpty())
        throw ContentError::exception(cannotRead(ifoPath, QStringLiteral("its index (.idx or .idx.gz) is missing")));
    if (files.text.isEmpty())
        throw ContentError::exception(cannotRead(ifoPath, QStringLiteral("its text (.dict or .dict.dz) is missing")));
    DictzipFile text(files.text);
    const qint64 indexSize = QFileInfo(files.index).size();

    RecordStream index(files.index);
    std::vector<QString> headwords; // by position in the index, for the synonyms; empty when skipped
    QByteArray word;
    QByteArray tail;
    QByteArray data;
    // An offset of 4 or 8 bytes followed by a 4-byte size: 8 bytes a record for 32-bit offsets, 12
    // for 64-bit.
    const int tailSize = offsetBits / 8 + 4;
    quint64 ordinal = 0;
    while (!sink.cancelled() && index.next(word, tailSize, tail)) {
        ++ordinal;
        const auto* t = reinterpret_cast<const uchar*>(tail.constData());
        // Example with 32 bits: the tail 00 00 10 00 00 00 00 40 gives offset 4096 and size 64.
        const quint64 offset = offsetBits == 64 ? (quint64(be32(t)) << 32) | be32(t + 4) : be32(t);
        const quint32 size = be32(t + offsetBits / 8);
        const QString where = QStringLiteral("entry %1").arg(ordinal);
        QString headword;
        // A slot is added before any check so that headwords[i] always belongs to the (i+1)-th
        // index record, which is the number synonyms refer to.
        headwords.emplace_back();
        if (!LexiconText::strictUtf8(word, headword)) {
            sink.skip(where, QStringLiteral("its headword is not valid UTF-8"));
            continue;
        }
        if (headword.trimmed().isEmpty()) {
            sink.skip(where, QStringLiteral("its headword is empty"));
            continue;
        }
        if (!text.read(offset, size, data)) {
            sink.skip(where + QStringLiteral(" (%1)").arg(headword),
                QStringLiteral("its text at offset %1, %2 bytes: %3").arg(offset).arg(size).arg(text.error()));
            continue;
        }
        QString reason;
        const QString meaning = meaningOf(data, types, reason);
        if (!reason.isEmpty()) {
            sink.skip(where + QStringLiteral(" (%1)").arg(headword), reason);
            continue;
        }
        // Only now is the slot filled. Entries skipped above keep an empty name, and synonyms
        // aimed at them are dropped without a report below.
        headwords.back() = headword;
        sink.entry(headword, {}, meaning, QString());
        // Reported only for entries that reach this point, against the index file's size on disk.
        if ((ordinal & 1023) == 0)
            sink.progress(index.consumed(), indexSize);
    }
    // Sent even when cancelled or when the index held no records.
    sink.progress(indexSize, indexSize);
    if (files.synonyms.isEmpty() || sink.cancelled())
        return;
    RecordStream synonyms(files.synonyms);
    quint64 synonym = 0;
    while (!sink.cancelled() && synonyms.next(word, 4, tail)) {
        ++synonym;
        // A 0-based position in the index, hence the +1 when it is reported.
        const quint32 target = be32(reinterpret_cast<const uchar*>(tail.constData()));
        QString form;
        if (!LexiconText::strictUtf8(word, form) || form.trimmed().isEmpty()) {
            sink.skip(
                QStringLiteral("synonym %1").arg(synonym), QStringLiteral("its word is empty or not valid UTF-8"));
            continue;
        }
        if (target >= headwords.size()) {
            sink.skip(QStringLiteral("synonym %1 (%2)").arg(synonym).arg(form),
                QStringLiteral("it leads to entry %1 of %2").arg(quint64(target) + 1).arg(headwords.size()));
            continue;
        }
        // An empty slot is an entry that was skipped and already reported.
        if (!headwords[target].isEmpty())
            sink.form(form, headwords[target]);
    }
}
