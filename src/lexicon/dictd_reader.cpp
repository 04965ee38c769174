/*
 * Reads a dictd dictionary by walking its index line by line and fetching each body from the .dict
 * or .dict.dz by offset and length. Every line is either skipped with a reason, used for the name
 * or description, or turned into an entry. The headword is respelled from the entry text, because
 * dictfmt may have reduced the index key. The sink is described only after the whole index has
 * been read.
 */
#include "dictd_reader.h"

#include "content_error.h"
#include "dictzip_file.h"
#include "lexicon_sink.h"
#include "lexicon_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

// Both the hyphenated spelling and the older one without hyphens are treated as metadata.
bool isDatabaseEntry(const QString& headword)
{
    return headword.startsWith(QLatin1String("00-database-")) || headword.startsWith(QLatin1String("00database"));
}

// The text of an "00-database-*" entry: dictfmt writes the headword as its first line, spelled in
// full ("00-database-short") even where the index keys it reduced ("00databaseshort").
QString databaseText(const QString& headword, const QString& body)
{
    // For the body "00-database-short\n  My Dict\n", the first line is a database headword, so the
    // result is "My Dict". A one-line body that begins with the headword loses that prefix.
    QString text = body.trimmed();
    const qsizetype end = text.indexOf(u'\n');
    if (end < 0)
        return text.startsWith(headword) ? text.mid(headword.size()).trimmed() : text;
    if (isDatabaseEntry(text.left(end)) || text.startsWith(headword))
        text = text.mid(end + 1).trimmed();
    return text;
}

// dictfmt's reduced form of a headword: lower case, letters, digits and single spaces only.
QString reduced(QStringView text)
{
    // Punctuation is dropped without leaving a gap, so "Foo-Bar  baz" reduces to "foobar baz".
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            kept += c.toLower();
        else if (c.isSpace())
            kept += u' ';
    }
    return kept.simplified();
}

} // namespace

QString DictdReader::spelledHeadword(const QString& indexHeadword, const QString& text)
{
    // A headword with no letters or digits cannot be matched, so the index's spelling stands.
    const QString target = reduced(indexHeadword);
    if (target.isEmpty())
        return indexHeadword;
    QStringView line = QStringView(text).trimmed();
    if (const qsizetype end = line.indexOf(u'\n'); end >= 0)
        line = line.first(end).trimmed();
    // The longest start of the line, cut between words, that reduces to the index's headword.
    QStringView found;
    // Candidate starts end at each space and at the line's end. For the index "a" and the line "a.
    // noun", "a." matches, then "a. noun" reduces to something longer and the loop stops; the
    // trailing "." is then cut, giving "a".
    for (qsizetype end = 0; end <= line.size(); ++end) {
        if (end < line.size() && !line[end].isSpace())
            continue;
        const QString start = reduced(line.first(end));
        if (start == target)
            found = line.first(end);
        else if (start.size() > target.size())
            break;
    }
    // Without the punctuation that ends it ("अ॰," for "अ").
    while (!found.isEmpty() && !found.back().isLetterOrNumber() && !found.back().isMark())
        found.chop(1);
    // When no start of the line matched, the index's own headword is kept.
    return found.isEmpty() ? indexHeadword : found.toString();
}

// Digits run A–Z = 0–25, a–z = 26–51, 0–9 = 52–61, "+" = 62, "/" = 63, most significant first:
// "BA" is 1·64 + 0 = 64.
bool DictdReader::decodeNumber(QByteArrayView digits, quint64& value)
{
    if (digits.isEmpty() || digits.size() > 11)
        return false;
    value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        if (digit < 0)
            return false;
        value = value * 64 + quint64(digit);
    }
    return true;
}

QString DictdReader::textOf(const QString& indexPath)
{
    QString base = indexPath;
    // The index path is expected to end in ".index"; the compressed text is preferred when both
    // text files exist.
    base.chop(6); // ".index"
    for (const char* suffix : { ".dict.dz", ".dict" }) {
        if (QFileInfo(base + QLatin1String(suffix)).isFile())
            return base + QLatin1String(suffix);
    }
    return QString();
}

void DictdReader::read(const QString& indexPath, LexiconSink& sink)
{
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        throw ContentError::exception(cannotRead(indexPath, index.errorString()));
    const QString textPath = textOf(indexPath);
    if (textPath.isEmpty())
        throw ContentError::exception(cannotRead(indexPath, QStringLiteral("its text (.dict or .dict.dz) is missing")));
    DictzipFile text(textPath);
    const qint64 indexSize = index.size();
    QString name;
    QString description;
    QByteArray data;
    qint64 lineNumber = 0;
    while (!sink.cancelled()) {
        // Lines longer than 1 MiB come back in pieces, and each piece is handled as its own line.
        QByteArray line = index.readLine(1 << 20);
        if (line.isEmpty())
            break;
        ++lineNumber;
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString where = QStringLiteral("line %1").arg(lineNumber);
        const QList<QByteArray> fields = line.split('\t');
        quint64 offset = 0;
        quint64 length = 0;
        if (fields.size() < 3 || !decodeNumber(fields[1], offset) || !decodeNumber(fields[2], length)) {
            sink.skip(where, QStringLiteral("expected \"headword<TAB>offset<TAB>length\" in dictd's base64 digits"));
            continue;
        }
        QString headword;
        if (!LexiconText::strictUtf8(fields[0], headword) || headword.trimmed().isEmpty()) {
            sink.skip(where, QStringLiteral("its headword is empty or not valid UTF-8"));
            continue;
        }
        // The body is read by offset and length, so index lines need not be in text order.
        if (!text.read(offset, length, data)) {
            sink.skip(where + QStringLiteral(" (%1)").arg(headword),
                QStringLiteral("its text at offset %1, %2 bytes: %3").arg(offset).arg(length).arg(text.error()));
            continue;
        }
        QString body;
        if (!LexiconText::strictUtf8(data, body)) {
            sink.skip(where + QStringLiteral(" (%1)").arg(headword), QStringLiteral("its meaning is not valid UTF-8"));
            continue;
        }
        // Metadata entries never become words, even when their text is empty.
        if (isDatabaseEntry(headword)) {
            if (headword.endsWith(QLatin1String("short")))
                name = databaseText(headword, body);
            else if (headword.endsWith(QLatin1String("info")))
                description = databaseText(headword, body);
            continue;
        }
        if (body.trimmed().isEmpty()) {
            sink.skip(where + QStringLiteral(" (%1)").arg(headword), QStringLiteral("its meaning is empty"));
            continue;
        }
        // Plain text: a trailing line break is the separator between entries, not part of the meaning.
        while (body.endsWith(u'\n'))
            body.chop(1);
        // Plain text is escaped by LexiconText::escapePlain before reaching the sink, and dictd
        // entries carry no alternates.
        sink.entry(spelledHeadword(headword, body), {}, LexiconText::escapePlain(body), QString());
        if ((lineNumber & 1023) == 0)
            sink.progress(index.pos(), indexSize);
    }
    sink.progress(indexSize, indexSize);
    // The name and description can come from any index line, so they are known only after the
    // whole index is read.
    sink.describe(name, description);
}
