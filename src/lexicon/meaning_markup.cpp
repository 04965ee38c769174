/*
 * Turns a stored dictionary meaning into rich-text pieces limited to a few tags, plus a plain-text
 * copy. render chooses the path. Marked meanings, or those kept asWritten, are scanned tag by tag
 * by renderMarked, which keeps b, i, u, sup, sub and links, turns block tags into line breaks and
 * drops every other tag. Other meanings are laid out by MeaningFormatter and then escaped as text.
 * Both paths feed one PieceWriter, which escapes text and keeps a stack of open tags. It splits
 * the output near the length limit, closing open tags at each cut and reopening them at the start
 * of the next piece.
 */
#include "meaning_markup.h"

#include "entity_decoder.h"
#include "meaning_formatter.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Builds the pieces: text and breaks go into the current piece; a piece that is long enough ends at
// the next break or space (or, in a run without either, where it must), with its open tags closed
// and opened again in the next one.
class PieceWriter {
public:
    explicit PieceWriter(int limit)
        : _limit(limit)
    {
    }

    void text(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\n') {
                lineBreak();
                continue;
            }
            // Carriage returns are dropped so that a CRLF line end gives a single break.
            if (c == u'\r')
                continue;
            if (c == u'&')
                _piece += QLatin1String("&amp;");
            else if (c == u'<')
                _piece += QLatin1String("&lt;");
            else if (c == u'>')
                _piece += QLatin1String("&gt;");
            else if (c == u'"')
                _piece += QLatin1String("&quot;");
            else
                _piece += c;
            // The plain copy gets the character unescaped, while _piece gets the escaped form.
            _plain += c;
            _blank = false;
            _atBreak = false;
            // Size counts escaped UTF-16 units. A piece is cut at a space once it reaches the
            // limit, or forced at limit plus a quarter (2500 for 2000), never between the halves
            // of a surrogate pair.
            if (_piece.size() >= _limit
                && (c.isSpace() || (_piece.size() >= _limit + _limit / 4 && !c.isHighSurrogate())))
                _cut();
        }
    }
    void lineBreak()
    {
        // _blank becomes false only with the first text, so breaks before any text are dropped.
        if (_blank)
            return; // nothing before it yet
        _piece += QLatin1String("<br>");
        _plain += u'\n';
        _atBreak = true;
        // A line break is also a place where a full piece may end.
        if (_piece.size() >= _limit)
            _cut();
    }
    // A block's edge: a line break unless one was just made.
    void blockEdge()
    {
        // Adjacent blocks give one break, not two; _atBreak is cleared by any text.
        if (!_atBreak)
            lineBreak();
    }
    void open(const QString& tag, const QString& openingText)
    {
        _open.append({ tag, openingText });
        _piece += openingText;
    }
    void close(const QString& tag)
    {
        // Searches from the innermost tag; a closing tag with nothing matching open is ignored.
        for (qsizetype i = _open.size() - 1; i >= 0; --i) {
            if (_open[i].first != tag)
                continue;
            // Close the tags opened after it too, and open them again.
            for (qsizetype j = _open.size() - 1; j >= i; --j)
                _piece += QStringLiteral("</%1>").arg(_open[j].first);
            // For example, with b then i open, closing b writes "</i></b>", reopens "<i>" and
            // leaves only i on the stack.
            const auto reopened = _open.mid(i + 1);
            _open.resize(i);
            for (const auto& tagAndText : reopened)
                open(tagAndText.first, tagAndText.second);
            return;
        }
    }
    MeaningMarkup::Shown finish()
    {
        // Closes whatever is still open, innermost first, so the last piece is complete.
        for (qsizetype j = _open.size() - 1; j >= 0; --j)
            _piece += QStringLiteral("</%1>").arg(_open[j].first);
        _open.clear();
        while (_piece.endsWith(QLatin1String("<br>")))
            _piece.chop(4);
        // An empty final piece is kept only when there is no other, so the result always holds at
        // least one piece.
        if (!_piece.isEmpty() || _pieces.isEmpty())
            _pieces << _piece;
        while (_plain.endsWith(u'\n'))
            _plain.chop(1);
        return { _pieces, _plain };
    }

private:
    // The cut piece closes the open tags innermost first, and the next starts with their opening
    // texts outermost first; the stack itself is unchanged.
    void _cut()
    {
        QString next;
        for (qsizetype j = _open.size() - 1; j >= 0; --j)
            _piece += QStringLiteral("</%1>").arg(_open[j].first);
        for (const auto& tagAndText : _open)
            next += tagAndText.second;
        _pieces << _piece;
        _piece = next;
    }

    int _limit;
    QStringList _pieces;
    QString _piece;
    QString _plain;
    // Each pair is a tag name and the exact text that opened it, which for a link includes its
    // href.
    QList<std::pair<QString, QString>> _open;
    bool _blank = true;
    bool _atBreak = false;
};

const EntityDecoder& decoder()
{
    // One shared decoder, built on first use.
    static const EntityDecoder instance;
    return instance;
}

QString attribute(QStringView tag, QLatin1String name)
{
    // Matches name=value with a double-quoted, single-quoted or bare value; groups 3, 4 and 5 hold
    // those three forms.
    static const QRegularExpression pattern(
        QStringLiteral("\\b([a-zA-Z-]+)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
    auto matches = pattern.globalMatch(tag);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The first value form that matched is returned, with its character references decoded.
        // The name compares case-insensitively, and the result is empty when the attribute is
        // absent.
        for (int group : { 3, 4, 5 }) {
            if (match.capturedStart(group) >= 0)
                return decoder().convert(match.captured(group));
        }
    }
    return QString();
}

void renderMarked(const QString& meaning, PieceWriter& out)
{
    const qsizetype size = meaning.size();
    qsizetype at = 0;
    QString skipUntil; // the closing tag that ends a dropped script or style
    while (at < size) {
        // A '<' not followed by a letter, '/' or '!' (as in "a < b") is treated as text, and the
        // search moves on.
        qsizetype lt = meaning.indexOf(u'<', at);
        // Text up to the next tag.
        while (lt >= 0 && lt + 1 < size) {
            const QChar next = meaning[lt + 1];
            if (next.isLetter() || next == u'/' || next == u'!')
                break;
            lt = meaning.indexOf(u'<', lt + 1);
        }
        // With no '>' after the '<', everything left is text.
        const qsizetype gt = lt >= 0 ? meaning.indexOf(u'>', lt) : -1;
        const qsizetype textEnd = lt >= 0 && gt >= 0 ? lt : size;
        // Text inside a dropped script or style is not written.
        if (textEnd > at && skipUntil.isEmpty())
            out.text(decoder().convert(meaning.mid(at, textEnd - at)));
        if (textEnd == size)
            break;
        const QStringView tag = QStringView(meaning).sliced(lt + 1, gt - lt - 1);
        at = gt + 1;
        if (tag.startsWith(u'!'))
            continue; // a comment or a declaration
        const bool closing = tag.startsWith(u'/');
        QStringView body = closing ? tag.sliced(1) : tag;
        qsizetype nameEnd = 0;
        // The tag name is its leading letters and digits, lowercased, so "<BR/>" and "<br>" both
        // give "br".
        while (nameEnd < body.size() && (body[nameEnd].isLetterOrNumber()))
            ++nameEnd;
        const QString name = body.left(nameEnd).toString().toLower();
        // While skipping, only the matching closing tag ends the skip; every other tag is ignored.
        if (!skipUntil.isEmpty()) {
            if (closing && name == skipUntil)
                skipUntil.clear();
            continue;
        }
        if (name == QLatin1String("script") || name == QLatin1String("style")) {
            // A self-closing script or style starts no skip.
            if (!closing && !body.endsWith(u'/'))
                skipUntil = name;
            continue;
        }
        QString kept;
        if (name == QLatin1String("b") || name == QLatin1String("strong"))
            kept = QStringLiteral("b");
        else if (name == QLatin1String("i") || name == QLatin1String("em"))
            kept = QStringLiteral("i");
        else if (name == QLatin1String("u") || name == QLatin1String("sup") || name == QLatin1String("sub"))
            kept = name;
        if (!kept.isEmpty()) {
            if (closing)
                out.close(kept);
            else
                out.open(kept, QStringLiteral("<%1>").arg(kept));
        } else if (name == QLatin1String("br")) {
            out.lineBreak();
        } else if (name == QLatin1String("p") || name == QLatin1String("div") || name == QLatin1String("li")
            || name == QLatin1String("blockquote") || name == QLatin1String("tr") || name == QLatin1String("dd")
            || name == QLatin1String("dt") || (name.size() == 2 && name[0] == u'h' && name[1].isDigit())) {
            out.blockEdge();
        } else if (name == QLatin1String("a")) {
            // When the link was rejected, no "a" is open, so this close does nothing and the text
            // stays plain.
            if (closing) {
                out.close(QStringLiteral("a"));
            } else {
                const QString link = MeaningMarkup::safeLink(attribute(body, QLatin1String("href")));
                if (!link.isEmpty()) {
                    // The accepted link is escaped again so it stays inside the quoted attribute.
                    QString escaped = link.toHtmlEscaped();
                    out.open(QStringLiteral("a"), QStringLiteral("<a href=\"%1\">").arg(escaped));
                }
            }
        }
        // Anything else (img, span, font, object, ...): dropped, its text kept.
    }
}

} // namespace

QString MeaningMarkup::safeLink(const QString& href)
{
    const QString trimmed = href.trimmed();
    if (trimmed.startsWith(QLatin1String("bword://"), Qt::CaseInsensitive))
        return trimmed;
    const QUrl url(trimmed);
    // Targets without a host (mailto:, javascript:, relative paths) are shown as text only.
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url.toString(QUrl::FullyEncoded)
                                                                               : QString();
}

bool MeaningMarkup::isMarked(const QString& meaning)
{
    // A line break alone counts as markup, so the text is shown with its own layout.
    if (meaning.contains(u'\n'))
        return true;
    // Only tag-shaped text counts: "x < y" does not match, while "<b>", "</i>", "<br/>" and "<a
    // href=...>" do.
    static const QRegularExpression tag(QStringLiteral("<(/?[a-zA-Z][a-zA-Z0-9]*)(\\s[^<>]*)?/?>"));
    return tag.match(meaning).hasMatch();
}

MeaningMarkup::Shown MeaningMarkup::render(const QString& meaning, bool asWritten, int pieceLength)
{
    // The piece length is raised to at least 16, whatever the caller passes.
    PieceWriter out(std::max(pieceLength, 16));
    if (asWritten || isMarked(meaning))
        renderMarked(meaning, out);
    else
        out.text(MeaningFormatter::parseMeaning(meaning, decoder()));
    return out.finish();
}
