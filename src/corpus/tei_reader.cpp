/*
 * Reads TEI XML in one pass with a QXmlStreamReader: read() tracks div nesting in _divs for levels
 * and chapter names, starts a verse at each outermost lg or stand-alone l or p, and gathers lines,
 * notes and variant readings through elementText(). A finished verse is held in _last so that
 * notes following it can still be attached; it reaches the sink only when the next verse or
 * division begins or the file ends. Outside text only the title statement is read, and it can name
 * the book.
 */
#include "tei_reader.h"
#include "corpus_script.h"
#include "json_out.h"
#include "plain_text_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {

// The text of the element the reader stands on, to its end, without the elements named in `skipped`,
// whose texts go to `aside` with their names.
using Aside = QList<std::pair<QString, QString>>;

// Called with the reader on a start tag; it consumes tokens up to and including the matching end
// tag, so the caller's loop never sees that end.
QString elementText(QXmlStreamReader& xml, const QStringList& skipped = {}, Aside* aside = nullptr)
{
    QString result;
    int depth = 1;
    int skipDepth = 0;
    QString skippedName;
    QString skippedText;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Only the outermost skipped element is tracked; elements nested in it are counted by
            // depth, and their text joins the same aside.
            if (skipDepth == 0 && skipped.contains(xml.name().toString())) {
                skipDepth = depth;
                skippedName = xml.name().toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (skipDepth == 0 && xml.name() == QLatin1String("seg"))
                result += QLatin1Char(' '); // the quarters of a line stand apart
            // Leaving the skipped element hands its collected text aside under its name, unless
            // the text is blank.
            if (skipDepth == depth) {
                skipDepth = 0;
                if (aside && !skippedText.simplified().isEmpty())
                    aside->append({ skippedName, skippedText.simplified() });
                skippedText.clear();
            }
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            (skipDepth ? skippedText : result) += xml.text();
        }
    }
    return result.simplified();
}

QString numberAtEnd(const QString& id)
{
    // Dotted digits with an optional single letter at the end of the id: "Ragh_2.2.1" gives
    // "2.2.1" and "x_3a" gives "3a".
    static const QRegularExpression number(QStringLiteral("(\\d+(?:\\.\\d+)*[a-z]?)$"));
    const auto match = number.match(id);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The verse's own number in an id that numbers it with its chapters: "Ragh_2.2.1" is verse 1 (of
// chapter 2.2), as the chapter is named by its division.
QString verseNumberOf(const QString& id)
{
    // The last dot piece: "2.2.1" gives "1"; an id without a number gives "".
    return numberAtEnd(id).section(QLatin1Char('.'), -1);
}

} // namespace

TeiReader::TeiReader(QString scheme, QString title, Sink sink, ImportReport& report)
    : _scheme(std::move(scheme))
    , _title(std::move(title))
    , _sink(std::move(sink))
    , _report(report)
{
}

bool TeiReader::looksLike(const QByteArray& head)
{
    return head.contains("<TEI") || head.contains("tei-c.org/ns") || head.contains("<teiHeader");
}

QString TeiReader::_devanagari(const QString& text) const
{
    return CorpusScript::toDevanagari(text, _fileScheme, true);
}

QString TeiReader::_chapterName(const Div& div) const
{
    // A division is named by its n attribute, else by its first head, else by its 1-based place
    // among its siblings.
    if (!div.n.isEmpty())
        return div.n;
    if (!div.head.isEmpty())
        return div.head;
    return QString::number(div.index);
}

void TeiReader::_startVerse(const QString& n, const QString& id, qint64 line)
{
    // Starting a verse sends the held one first, so verses reach the sink in document order.
    _flushLast();
    _inVerse = true;
    _verse = CorpusVerse();
    _verseLine = line;
    _verse.book = _book;
    int sequence = 0;
    if (_divs.isEmpty()) {
        _verse.chapter = QStringLiteral("1");
        sequence = ++_topVerses;
    } else {
        // Every enclosing division but the innermost becomes a level; the innermost names the
        // chapter.
        for (qsizetype i = 0; i + 1 < _divs.size(); ++i)
            _verse.levels << _chapterName(_divs[i]);
        _verse.chapter = _chapterName(_divs.last());
        sequence = ++_divs.last().verses;
    }
    const QString fromId = verseNumberOf(id);
    // The verse number is the n attribute, else the number ending the xml:id, else a count within
    // the chapter (or among verses outside any division).
    _verse.slokano = !n.isEmpty() ? n : (!fromId.isEmpty() ? fromId : QString::number(sequence));
    if (!id.isEmpty())
        JsonOut::appendMember(_verse.extra, "xml_id", id);
    _notes = _pendingNotes;
    _pendingNotes.clear();
    _readings.clear();
}

void TeiReader::_endVerse()
{
    _inVerse = false;
    // A verse without lines is reported and dropped; its notes are kept for the next verse.
    if (_verse.lines.isEmpty()) {
        _report.skip(_file, _verseLine, QStringLiteral("verse %1 has no lines").arg(_verse.slokano));
        _pendingNotes += _notes;
        return;
    }
    if (!_readings.isEmpty())
        JsonOut::appendMember(_verse.extra, "readings", _readings);
    // Held rather than sent, so that a note after the verse and before the next verse or division
    // still joins it through _lastNotes.
    _last = std::move(_verse);
    _lastNotes = _notes;
    _hasLast = true;
}

void TeiReader::_flushLast()
{
    if (!_hasLast)
        return;
    _hasLast = false;
    if (!_lastNotes.isEmpty())
        JsonOut::appendMember(_last.extra, "notes", _lastNotes);
    _sink(std::move(_last));
    _last = CorpusVerse();
}

bool TeiReader::read(const QString& path, const std::function<bool()>& cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    _file = path;
    _divs.clear();
    _topVerses = 0;
    _topDivs = 0;
    // State is reset for each file, so one reader can read several; _book starts as the given
    // title and is otherwise filled from the header or the file name.
    _hasLast = false;
    _inVerse = false;
    _pendingNotes.clear();
    _book = _title;

    _fileScheme = _scheme;
    if (_fileScheme == QLatin1String("auto")) {
        // Detection in "auto" looks at the first 512 KiB, from "<text" on when present, with the
        // tags removed, and judges the first 20000 characters left.
        QString sample = QString::fromUtf8(file.peek(512 * 1024));
        const qsizetype body = sample.indexOf(QLatin1String("<text"));
        sample = sample.mid(body < 0 ? 0 : body);
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        sample.remove(tags);
        _fileScheme = CorpusScript::detectScheme(sample.left(20000));
    }

    QXmlStreamReader xml(&file);
    const QStringList asideInLine { QStringLiteral("note"), QStringLiteral("rdg"), QStringLiteral("rdgGrp"),
        QStringLiteral("witDetail"), QStringLiteral("sic"), QStringLiteral("orig") };
    int textDepth = 0; // inside <text>
    bool inTitleStmt = false;
    int lgDepth = 0;
    qint64 elements = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if ((++elements & 0xFFF) == 0 && cancelled && cancelled())
            return false;
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("titleStmt")) {
                inTitleStmt = true;
            } else if (name == QLatin1String("title") && inTitleStmt && _book.isEmpty()) {
                // Only the first non-empty title of the title statement is taken, since _book is
                // then no longer empty.
                _book = elementText(xml);
            } else if (name == QLatin1String("text")) {
                ++textDepth;
                if (_book.isEmpty())
                    _book = QFileInfo(path).completeBaseName();
            } else if (textDepth == 0) {
                continue;
            } else if (name == QLatin1String("div") || name.startsWith(QLatin1String("div"))) {
                // Sending the held verse here keeps notes of the new division out of it; index
                // counts siblings, with _topDivs counting divisions at the top.
                _flushLast();
                Div div;
                div.n = xml.attributes().value(QLatin1String("n")).toString().simplified();
                div.index = _divs.isEmpty() ? ++_topDivs : ++_divs.last().children;
                _divs.append(div);
            } else if (name == QLatin1String("head") && !_divs.isEmpty() && lgDepth == 0) {
                // A head inside a verse group is not taken as a division name; notes within the
                // head are left out.
                const QString head = elementText(xml, { QStringLiteral("note") });
                if (_divs.last().head.isEmpty())
                    _divs.last().head = head;
            } else if (name == QLatin1String("lg")) {
                // Nested lg elements belong to the outermost one, which alone starts and ends a
                // verse.
                if (lgDepth++ == 0)
                    _startVerse(xml.attributes().value(QLatin1String("n")).toString().simplified(),
                        xml.attributes().value(QLatin1String("xml:id")).toString(), xml.lineNumber());
            } else if (name == QLatin1String("l") || (name == QLatin1String("p") && lgDepth == 0)) {
                // A line or paragraph outside any lg is a verse of its own, started and ended
                // here.
                const bool alone = lgDepth == 0;
                if (alone)
                    _startVerse(xml.attributes().value(QLatin1String("n")).toString().simplified(),
                        xml.attributes().value(QLatin1String("xml:id")).toString(), xml.lineNumber());
                Aside aside;
                const QString line = elementText(xml, asideInLine, &aside);
                // What was left out of the line: notes with the verse, the rest as readings.
                for (const auto& [element, piece] : aside)
                    (element == QLatin1String("note") ? _notes : _readings) << piece;
                // An edition that ends a verse's last line with its reference ("// Ragh_1.1 //"):
                // the verse's number between double dandas, as the reader shows a verse's end.
                QString verse;
                const QString text = PlainTextReader::withoutVerseNumber(line, &verse);
                // A line holding only the reference adds " ॥ n ॥" to the previous line; a line
                // ending with a reference keeps its text and gains that marker; any other
                // non-empty line is taken as it stands.
                if (!verse.isEmpty() && text.isEmpty() && !_verse.lines.isEmpty())
                    _verse.lines.last() += QStringLiteral(" ॥ %1 ॥").arg(verse); // a line of the reference alone
                else if (!verse.isEmpty())
                    _verse.lines << (_devanagari(text) + QStringLiteral(" ॥ %1 ॥").arg(verse)).trimmed();
                else if (!line.isEmpty())
                    _verse.lines << _devanagari(line);
                if (alone)
                    _endVerse();
            } else if (name == QLatin1String("note")) {
                const QString note = elementText(xml);
                if (note.isEmpty())
                    continue;
                // A note outside any line goes to the current verse, else to the held one, else to
                // the verse that comes next.
                if (_inVerse)
                    _notes << note;
                else if (_hasLast)
                    _lastNotes << note;
                else
                    _pendingNotes << note;
            } else if (name == QLatin1String("app") && lgDepth > 0) {
                // An apparatus between the lines: its readings go with the verse.
                Aside aside;
                // Only the rdg texts are kept; the rest of the apparatus's text is dropped.
                elementText(xml, { QStringLiteral("rdg") }, &aside);
                for (const auto& [element, piece] : aside)
                    _readings << piece;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("titleStmt")) {
                inTitleStmt = false;
            } else if (name == QLatin1String("text")) {
                textDepth = std::max(0, textDepth - 1);
            } else if (textDepth == 0) {
                continue;
            } else if (name == QLatin1String("div") || name.startsWith(QLatin1String("div"))) {
                // The held verse is sent before its division is popped, so notes that come after
                // the division stay out of it.
                _flushLast();
                if (!_divs.isEmpty())
                    _divs.removeLast();
            } else if (name == QLatin1String("lg") && lgDepth > 0) {
                if (--lgDepth == 0)
                    _endVerse();
            }
        }
    }
    // On malformed XML what was read is kept: an open verse is closed, and the rest of the file is
    // reported as one skipped piece.
    if (xml.hasError()) {
        if (_inVerse)
            _endVerse();
        _report.skip(_file, xml.lineNumber(), QStringLiteral("the XML breaks off here (%1); the rest of the file is left out")
                                                  .arg(xml.errorString()));
    }
    _flushLast();
    return true;
}
