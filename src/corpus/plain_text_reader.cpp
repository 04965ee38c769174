/*
 * Reads plain-text corpora verse by verse: read() gathers lines until one ends with a number
 * between double dandas, splits that number into levels, chapter and verse, and hands the sink a
 * CorpusVerse in Devanagari. The same end-of-verse pattern serves looksLike() for recognising the
 * format and withoutVerseNumber(), which the TEI reader uses on its lines. Pieces left out are
 * counted in the shared ImportReport.
 */
#include "plain_text_reader.h"
#include "corpus_script.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace {

const QRegularExpression& verseEnd()
{
    // An opening double danda (ASCII or Devanagari), a reference holding at least one digit, a
    // closing one and only blanks after it: "text // BhG_2.47 //" captures "BhG_2.47".
    static const QRegularExpression pattern(
        QStringLiteral("(?:\\|\\||//|॥)\\s*([^|/॥]*?\\d[^|/॥]*?)\\s*(?:\\|\\||//|॥)\\s*$"));
    return pattern;
}

// Maps Devanagari digits to ASCII so the number patterns read them and verse numbers are parsed
// from ASCII digits.
QString asciiDigits(QString text)
{
    for (QChar& c : text)
        if (c.unicode() >= 0x0966 && c.unicode() <= 0x096F)
            c = QChar('0' + (c.unicode() - 0x0966));
    return text;
}

} // namespace

PlainTextReader::PlainTextReader(QString scheme, QString title, Sink sink, ImportReport& report)
    : _scheme(std::move(scheme))
    , _title(std::move(title))
    , _sink(std::move(sink))
    , _report(report)
{
}

bool PlainTextReader::looksLike(const QByteArray& head)
{
    const QString text = QString::fromUtf8(head);
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (verseEnd().match(line.trimmed()).hasMatch())
            return true;
    return false;
}

QString PlainTextReader::withoutVerseNumber(const QString& line, QString* verse)
{
    verse->clear();
    const auto end = verseEnd().match(line);
    static const QRegularExpression number(QStringLiteral("(\\d+)[a-z]*$"));
    // Only the last digit run and its letter suffix are kept: "BhG_2.47b" gives "47b", whose
    // digits then become "४७b".
    const auto id = end.hasMatch() ? number.match(asciiDigits(end.captured(1)).trimmed()) : QRegularExpressionMatch();
    if (!id.hasMatch())
        return line;
    for (const QChar c : id.captured(0))
        *verse += c.unicode() >= '0' && c.unicode() <= '9' ? QChar(0x0966 + (c.unicode() - '0')) : c;
    return line.left(end.capturedStart()).trimmed();
}

bool PlainTextReader::read(const QString& path, const std::function<bool()>& cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    // Detection in "auto" looks only at the first 64 KiB; the whole file is then read in that one
    // scheme.
    const QString scheme = _scheme == QLatin1String("auto")
        ? CorpusScript::detectScheme(QString::fromUtf8(file.peek(64 * 1024)))
        : _scheme;
    const QString book = _title.isEmpty() ? QFileInfo(path).completeBaseName() : _title;
    // The reference's dotted digits and a letter suffix at its end: "BhG_2.47" gives "2.47" and
    // "".
    static const QRegularExpression number(QStringLiteral("(\\d+(?:\\.\\d+)*)([a-z]*)$"));

    QStringList lines;
    qint64 firstLine = 0;
    qint64 lineNumber = 0;
    const auto dropLines = [&] {
        if (!lines.isEmpty())
            _report.skip(path, firstLine, QStringLiteral("%1 line(s) without a verse number").arg(lines.size()));
        lines.clear();
    };
    while (!file.atEnd()) {
        // Cancellation is polled once every 1024 lines, comment lines included.
        if ((++lineNumber & 0x3FF) == 0 && cancelled && cancelled())
            return false;
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('%')))
            continue;
        if (line.isEmpty()) {
            dropLines();
            continue;
        }
        const auto end = verseEnd().match(line);
        if (!end.hasMatch()) {
            if (lines.isEmpty())
                firstLine = lineNumber;
            lines << line;
            continue;
        }
        // Text before the number on the closing line is the verse's last line; a line holding only
        // the number adds none.
        const QString last = line.left(end.capturedStart()).trimmed();
        if (!last.isEmpty())
            lines << last;
        const auto id = number.match(asciiDigits(end.captured(1)).trimmed());
        if (lines.isEmpty() || !id.hasMatch()) {
            _report.skip(path, lineNumber,
                lines.isEmpty() ? QStringLiteral("verse %1 has no lines").arg(end.captured(1))
                                : QStringLiteral("the verse number \"%1\" cannot be read").arg(end.captured(1)));
            lines.clear();
            continue;
        }
        QStringList pieces = id.captured(1).split(QLatin1Char('.'));
        CorpusVerse verse;
        verse.book = book;
        // The last piece plus the suffix is the verse and the piece before it the chapter:
        // "1.2.3a" gives levels ["1"], chapter "2" and verse "3a", while "12" gives chapter "1".
        verse.slokano = pieces.takeLast() + id.captured(2);
        verse.chapter = pieces.isEmpty() ? QStringLiteral("1") : pieces.takeLast();
        verse.levels = pieces;
        for (const QString& text : std::as_const(lines))
            verse.lines << CorpusScript::toDevanagari(text, scheme, true);
        QString shown = verse.slokano;
        for (QChar& c : shown)
            if (c.unicode() >= '0' && c.unicode() <= '9')
                c = QChar(0x0966 + (c.unicode() - '0'));
        // The last line gains the verse number in Devanagari digits between double dandas, e.g. "
        // ॥ ४७ ॥".
        verse.lines.last() += QStringLiteral(" ॥ %1 ॥").arg(shown);
        lines.clear();
        _sink(std::move(verse));
    }
    dropLines();
    return true;
}
