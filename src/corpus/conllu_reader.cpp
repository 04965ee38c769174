/*
 * Turns a CoNLL-U file into CorpusVerse objects that go to the sink. read() walks the lines, and
 * _comment() and _word() fill a Sentence. A blank line or the end of the file passes that Sentence
 * to _endSentence(), which groups compound members into words, finds each word's head, relation
 * and colour, and appends one JSON object per word to the verse being gathered. Consecutive
 * sentences with the same verse key build up in one verse. _emit() hands the verse on when the key
 * changes, when a file-level text or chapter comment arrives, or when the file ends. Latin words
 * are converted to Devanagari through two caches, and parsed feature sets are cached by their
 * FEATS text.
 */
#include "conllu_reader.h"
#include "corpus_script.h"
#include "json_out.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace {

QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// "_" is CoNLL-U's mark for an unspecified field; it becomes an empty string so that later code
// can test isEmpty().
QString orEmpty(const QString& value)
{
    return value == QLatin1String("_") ? QString() : value;
}

// "LemmaId=12|Unsandhied=rāma" -> the value of `key`.
QString miscValue(const QString& misc, QLatin1String key)
{
    // A piece matches only when `key` is followed directly by '=', so "LemmaIdx=3" does not match
    // "LemmaId". The first matching piece wins, and a missing key gives an empty string.
    for (const QString& piece : misc.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (piece.startsWith(key) && piece.size() > key.size() && piece[key.size()] == QLatin1Char('='))
            return piece.mid(key.size() + 1);
    return QString();
}

// Case=Cpd marks a word that is a non-final member of a compound; _endSentence joins it to the
// word that follows it.
bool isCompoundMember(const ConlluMapping::Features& f)
{
    return f.value(QStringLiteral("Case")) == QLatin1String("Cpd");
}

// The verse of "4_1" is "4"; of "12" is "12"; nothing for other forms.
QString verseOfCounter(const QString& counter)
{
    // Digits with optional dotted parts, then an optional "_N" part number: "4.12_2" gives "4.12",
    // while "4a" or "s1_2" match nothing. The pattern is static, so it is compiled once.
    static const QRegularExpression form(QStringLiteral("^(\\d+(?:\\.\\d+)*)(?:_\\d+)?$"));
    const auto match = form.match(counter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

ConlluReader::ConlluReader(QString scheme, QString title, Sink sink, ImportReport& report)
    : _scheme(std::move(scheme))
    , _title(std::move(title))
    , _sink(std::move(sink))
    , _report(report)
{
}

// Only the first line that is neither a comment nor blank decides. The part of the id before '-'
// and then before '.' is parsed, so a range "3-4" or an empty node "5.1" still counts as a word
// number.
bool ConlluReader::looksLike(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> columns = line.split('\t');
        if (columns.size() < 10)
            return false;
        bool ok = false;
        columns[0].split('-').first().split('.').first().toInt(&ok);
        return ok;
    }
    return false;
}

QString ConlluReader::_devanagari(const QString& value, bool digits)
{
    // Empty text, and any text when the file's scheme is already Devanagari, passes through
    // unconverted.
    if (value.isEmpty() || _fileScheme == QLatin1String("devanagari"))
        return value;
    // There are separate caches because the converted result depends on `digits`; the same Latin
    // string may come out differently in the two modes.
    QHash<QString, QString>& cache = digits ? _convertedWithDigits : _converted;
    const auto found = cache.constFind(value);
    if (found != cache.constEnd())
        return *found;
    // Past 250000 entries the cache is emptied whole rather than trimmed. This bounds memory at
    // the cost of converting later words again.
    if (cache.size() > 250000)
        cache.clear();
    const QString converted = CorpusScript::toDevanagari(value, _fileScheme, digits);
    cache.insert(value, converted);
    return converted;
}

QString ConlluReader::_bookName() const
{
    // Precedence: the constructor's title, then the file's "## text:" name, then the file name
    // without its last suffix ("gita.part1.conllu" gives "gita.part1").
    if (!_title.isEmpty())
        return _title;
    return _fileBook.isEmpty() ? QFileInfo(_file).completeBaseName() : _fileBook;
}

bool ConlluReader::read(const QString& path, const std::function<bool()>& cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    // The place of verses is reset for each file, so a new file starts at chapter "1" with no
    // levels unless its own comments say otherwise.
    _file = path;
    _fileBook.clear();
    _levels.clear();
    _chapter = QStringLiteral("1");
    _sequence = 0;
    _open = false;

    // The scheme, from the words of the file's start (the features' capitals are not read).
    _fileScheme = _scheme;
    // Only the form and lemma columns of word lines in the first 256 KiB are sampled, stopping
    // after 4000 characters. peek() leaves the read position at the start, so the loop below still
    // sees every line.
    if (_fileScheme == QLatin1String("auto")) {
        QString sample;
        for (const QByteArray& line : file.peek(256 * 1024).split('\n')) {
            const QList<QByteArray> columns = line.split('\t');
            if (!line.startsWith('#') && columns.size() >= 3)
                sample += text(columns[1]) + QLatin1Char(' ') + text(columns[2]) + QLatin1Char(' ');
            if (sample.size() > 4000)
                break;
        }
        _fileScheme = CorpusScript::detectScheme(sample);
    }

    Sentence sentence;
    qint64 number = 0;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++number;
        // Cancellation is checked only on every 1024th line, where the low ten bits of the count
        // are zero, to keep the check cheap. Returning here emits neither the pending sentence nor
        // the open verse.
        if ((number & 0x3FF) == 0 && cancelled && cancelled())
            return false;
        // Strips both LF and CRLF endings, so the last column carries no '\r'.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // A whitespace-only line also ends a sentence. Several blank lines in a row do no harm,
        // because _endSentence resets a sentence that recorded no line.
        if (line.trimmed().isEmpty()) {
            _endSentence(sentence);
            continue;
        }
        // The sentence's first line, whether a comment or a word, is kept for the report and marks
        // the sentence as non-empty.
        if (sentence.line == 0)
            sentence.line = number;
        if (line.startsWith('#'))
            _comment(line, sentence);
        else
            _word(line, number, sentence);
    }
    // A last sentence with no blank line after it is still ended, and the final verse is emitted.
    _endSentence(sentence);
    _emit();
    return true;
}

void ConlluReader::_comment(const QByteArray& line, Sentence& sentence)
{
    const bool fileLevel = line.startsWith("##");
    QString body = text(line.mid(fileLevel ? 2 : 1)).trimmed();
    // The body is split at the first ':' or '=', whichever comes first: "text: a = b" has the key
    // "text" and the value "a = b". A comment with neither is ignored.
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    const qsizetype equals = body.indexOf(QLatin1Char('='));
    qsizetype cut = colon < 0 ? equals : (equals < 0 ? colon : std::min(colon, equals));
    if (cut < 0)
        return;
    const QString key = body.left(cut).trimmed();
    const QString value = body.mid(cut + 1).trimmed();
    if (fileLevel && key == QLatin1String("text")) {
        // The verse gathered so far is emitted before the name changes, so it keeps the book it
        // was read under.
        _emit();
        _fileBook = value;
    } else if (fileLevel && key == QLatin1String("chapter")) {
        // Example: "## chapter: BhG, 1, 2" gives the pieces [BhG, 1, 2]; the first is dropped, "2"
        // becomes the chapter and ["1"] the levels. A lone "5" stays the chapter with no levels,
        // and an empty value gives chapter "1".
        _emit();
        QStringList pieces;
        for (const QString& piece : value.split(QLatin1Char(',')))
            if (!piece.trimmed().isEmpty())
                pieces << piece.trimmed();
        if (pieces.size() > 1)
            pieces.removeFirst(); // the text's abbreviation
        _chapter = pieces.isEmpty() ? QStringLiteral("1") : pieces.takeLast();
        _levels = pieces;
        _sequence = 0;
    } else if (key == QLatin1String("text") || key == QLatin1String("text_line")) {
        sentence.text = value;
    } else if (key == QLatin1String("text_line_counter")) {
        sentence.verseKey = value;
    } else if (key == QLatin1String("sent_counter")) {
        // text_line_counter wins whatever the order: it overwrites a key set from sent_counter,
        // and sent_counter never overwrites it.
        if (sentence.verseKey.isEmpty())
            sentence.verseKey = verseOfCounter(value);
    } else if (key == QLatin1String("sent_id")) {
        sentence.sentId = value;
    } else if (key == QLatin1String("text_line_subcounter")) {
        // A non-numeric subcounter is ignored, which leaves -1 (no order given).
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok)
            sentence.subcounter = n;
    }
}

void ConlluReader::_word(const QByteArray& line, qint64 number, Sentence& sentence)
{
    const QList<QByteArray> columns = line.split('\t');
    if (columns.size() < 10) {
        _report.skip(_file, number, QStringLiteral("a broken word line (%1 columns, ten are needed)").arg(columns.size()));
        return;
    }
    const QByteArray& id = columns[0];
    // An id such as "8.1" is a node of the enhanced graph only and has no word in the text.
    if (id.contains('.'))
        return; // an empty node of the enhanced graph: no word of the text
    const qsizetype dash = id.indexOf('-');
    bool ok = false;
    // A range "2-3" is stored with its surface form and source line for _endSentence and is not a
    // token. A range that ends before it starts is reported and dropped.
    if (dash > 0) {
        bool ok2 = false;
        Range range { id.left(dash).toInt(&ok), id.mid(dash + 1).toInt(&ok2), _devanagari(text(columns[1])), line };
        if (!ok || !ok2 || range.to < range.from) {
            _report.skip(_file, number, QStringLiteral("a broken word range \"%1\"").arg(text(id)));
            return;
        }
        sentence.ranges.push_back(std::move(range));
        return;
    }
    Token token;
    token.id = id.toInt(&ok);
    // Ids must be positive, because HEAD uses 0 for the root.
    if (!ok || token.id <= 0) {
        _report.skip(_file, number, QStringLiteral("a broken word number \"%1\"").arg(text(id)));
        return;
    }
    token.form = _devanagari(orEmpty(text(columns[1])));
    token.lemma = _devanagari(orEmpty(text(columns[2])));
    token.upos = orEmpty(text(columns[3]));
    token.featsText = orEmpty(text(columns[5]));
    // Few distinct feature sets recur through a corpus: each is read once.
    const auto known = _features.constFind(token.featsText);
    if (known != _features.constEnd()) {
        token.feats = *known;
    } else {
        // As with the script caches, past 100000 feature sets the cache is emptied whole.
        if (_features.size() > 100000)
            _features.clear();
        token.feats = ConlluMapping::parseFeatures(token.featsText);
        _features.insert(token.featsText, token.feats);
    }
    const QString head = text(columns[6]);
    // A "_" head leaves -1, which means no parse. An unreadable or negative head is reported, but
    // the word is kept with head -1.
    if (head != QLatin1String("_")) {
        token.head = head.toInt(&ok);
        if (!ok || token.head < 0) {
            _report.skip(_file, number, QStringLiteral("a broken head \"%1\"").arg(head));
            token.head = -1;
        }
    }
    token.deprel = orEmpty(text(columns[7]));
    const QString misc = orEmpty(text(columns[9]));
    token.lemmaId = miscValue(misc, QLatin1String("LemmaId"));
    token.unsandhied = _devanagari(miscValue(misc, QLatin1String("Unsandhied")));
    token.gloss = miscValue(misc, QLatin1String("Gloss"));
    // MISC values take precedence; the extra columns fill only what MISC left empty.
    if (columns.size() >= 12) { // the older layout: lemma id and unsandhied form after the ten
        if (token.lemmaId.isEmpty())
            token.lemmaId = orEmpty(text(columns[10]));
        if (token.unsandhied.isEmpty())
            token.unsandhied = _devanagari(orEmpty(text(columns[11]).trimmed()));
    }
    // The source line is kept for the "conllu" member of the word's analysis object.
    token.raw = line;
    token.line = number;
    sentence.tokens.push_back(std::move(token));
}

void ConlluReader::_endSentence(Sentence& sentence)
{
    // Nothing was read since the last end, as with consecutive blank lines, so there is only a
    // reset.
    if (sentence.line == 0) {
        sentence = Sentence();
        return;
    }
    // Which verse the sentence belongs to.
    QString key = sentence.verseKey.isEmpty() ? verseOfCounter(sentence.sentId) : sentence.verseKey;
    if (key.isEmpty())
        key = QString::number(++_sequence);
    // Only consecutive sentences with the same key are gathered into one verse.
    if (!_open || key != _verseKey) {
        _emit();
        _open = true;
        _verseKey = key;
        _verse = CorpusVerse();
        _verse.analysis.reserve(4096);
        _verse.book = _bookName();
        _verse.levels = _levels;
        _verse.chapter = _chapter;
        _verse.slokano = key;
        _verseLine = sentence.line;
        _sentencesInVerse = 0;
        _wordsInVerse = 0;
        _lines.clear();
    }
    // This is the 1-based number of the sentence within its verse, used in "anvaya_no" and in
    // relation targets.
    const int s = ++_sentencesInVerse;

    // Words: compound members join the word after them, within one surface range.
    const std::vector<Token>& tokens = sentence.tokens;
    // Gives the range each token lies in, or -1 for none; where ranges overlap, the later one is
    // kept.
    std::vector<int> rangeOf(tokens.size(), -1);
    for (size_t t = 0; t < tokens.size(); ++t)
        for (size_t r = 0; r < sentence.ranges.size(); ++r)
            if (tokens[t].id >= sentence.ranges[r].from && tokens[t].id <= sentence.ranges[r].to)
                rangeOf[t] = int(r);
    std::vector<std::vector<int>> units;
    std::vector<int> pending;
    int pendingRange = -1;
    // A unit is a run of Case=Cpd tokens plus the first token after them, provided they share a
    // range, or all lie in none. Example: 1(Cpd) 2(Cpd) 3 give [1,2,3]; if only 3 lay in a range,
    // the change of range would cut the run into [1,2] and [3].
    for (size_t t = 0; t < tokens.size(); ++t) {
        if (!pending.empty() && rangeOf[t] != pendingRange) {
            units.push_back(pending);
            pending.clear();
        }
        pending.push_back(int(t));
        pendingRange = rangeOf[t];
        if (!isCompoundMember(tokens[t].feats)) {
            units.push_back(pending);
            pending.clear();
        }
    }
    // Compound members left at the end of the sentence form a word of their own.
    if (!pending.empty())
        units.push_back(pending);

    QHash<int, int> unitOfId;
    for (size_t u = 0; u < units.size(); ++u)
        for (int t : units[u])
            unitOfId.insert(tokens[size_t(t)].id, int(u));

    // Each word's head word (-1: a root, or no parse), its relation and whether it has a parse.
    const size_t n = units.size();
    std::vector<int> parent(n, -1);
    std::vector<int> headToken(n);
    std::vector<bool> parsed(n, false);
    std::vector<bool> root(n, false);
    for (size_t u = 0; u < n; ++u) {
        // The word's relation comes from its last member, unless that member's head lies inside
        // the same word. Then it comes from the first member whose head points outside. If every
        // member points inside, the last member is kept.
        int chosen = units[u].back();
        if (unitOfId.value(tokens[size_t(chosen)].head, -1) == int(u)) // the last member depends on another
            for (int t : units[u])
                if (unitOfId.value(tokens[size_t(t)].head, -1) != int(u)) {
                    chosen = t;
                    break;
                }
        headToken[u] = chosen;
        const Token& token = tokens[size_t(chosen)];
        // A word with no head or no relation counts as unparsed and takes its colour from its
        // form.
        if (token.head < 0 || token.deprel.isEmpty())
            continue;
        parsed[u] = true;
        if (token.head == 0) {
            root[u] = true;
        } else if (!unitOfId.contains(token.head)) {
            _report.skip(_file, token.line,
                QStringLiteral("the head %1 of word %2 is not a word of the sentence").arg(token.head).arg(token.id));
            parsed[u] = false;
        } else {
            parent[u] = unitOfId.value(token.head);
        }
    }
    // A cycle has no root: its words keep their forms and lose their relations.
    bool cycle = false;
    // From each word, parents are followed until a root (-1) or a word already seen on this walk.
    // Stopping on a seen word means the walk entered a cycle, and every word on it is cut loose
    // and marked unparsed. Example: with parents 0→1, 1→2, 2→1, the walk from 0 stops at 1; words
    // 1 and 2 are cut, while 0 keeps its parent 1.
    for (size_t u = 0; u < n; ++u) {
        std::vector<bool> seen(n, false);
        int at = int(u);
        while (at >= 0 && !seen[size_t(at)]) {
            seen[size_t(at)] = true;
            at = parent[size_t(at)];
        }
        if (at >= 0) { // came back to a word already passed: `at` lies on a cycle
            cycle = true;
            int on = at;
            do {
                const int next = parent[size_t(on)];
                parent[size_t(on)] = -1;
                parsed[size_t(on)] = false;
                on = next;
            } while (on >= 0 && on != at);
        }
    }
    if (cycle)
        _report.skip(_file, sentence.line, QStringLiteral("the parse of the sentence has a cycle; its words are kept without those relations"));

    std::vector<QString> kaaraka(n);
    std::vector<QString> colour(n);
    // Parsed words are coloured by their role; unparsed ones, including words cut from a cycle,
    // are coloured by their form.
    for (size_t u = 0; u < n; ++u) {
        const Token& token = tokens[size_t(headToken[u])];
        const bool verb = ConlluMapping::isFiniteVerb(token.upos, token.feats);
        if (parsed[u]) {
            kaaraka[u] = ConlluMapping::kaarakaOf(token.deprel, token.upos, token.feats);
            colour[u] = ConlluMapping::colourOfRole(kaaraka[u], root[u], verb);
        } else {
            colour[u] = ConlluMapping::colourOfForm(token.upos, token.feats);
        }
    }
    // An empty colour climbs through parents until it reaches a coloured word; at a root with no
    // parent the walk stays put, and the limit of n steps ends it. This way an adjective takes the
    // colour of the noun it depends on.
    for (size_t u = 0; u < n; ++u) { // roles that take the colour of the word they depend on
        int at = int(u);
        for (size_t step = 0; colour[size_t(at)].isEmpty() && step < n; ++step)
            at = parent[size_t(at)] >= 0 ? parent[size_t(at)] : at;
        if (colour[u].isEmpty())
            colour[u] = colour[size_t(at)];
    }
    // Words whose climb ended at an uncoloured root fall back to the colour of their form.
    for (size_t u = 0; u < n; ++u)
        if (colour[u].isEmpty())
            colour[u] = ConlluMapping::colourOfForm(tokens[size_t(headToken[u])].upos, tokens[size_t(headToken[u])].feats);

    QStringList surface;
    // Starts at -2 so that the first word is never taken as continuing a range, since -1 means "no
    // range".
    int lastRange = -2;
    for (size_t u = 0; u < n; ++u) {
        const std::vector<int>& members = units[u];
        const Token& head = tokens[size_t(members.back())];
        const Token& relationToken = tokens[size_t(headToken[u])];
        const int range = rangeOf[size_t(members.front())];
        QString word;
        QString sandhied;
        QStringList lemmas;
        QStringList lemmaIds;
        QByteArray raw;
        for (int t : members) {
            const Token& token = tokens[size_t(t)];
            // The word joins the members' unsandhied forms (the form where there is none);
            // `sandhied` joins the plain forms.
            word = ConlluMapping::joinMembers(word, token.unsandhied.isEmpty() ? token.form : token.unsandhied);
            sandhied = ConlluMapping::joinMembers(sandhied, token.form);
            lemmas << (token.lemma.isEmpty() ? (token.unsandhied.isEmpty() ? token.form : token.unsandhied) : token.lemma);
            if (!token.lemmaId.isEmpty())
                lemmaIds << token.lemmaId;
        }
        // Inside a range, the range's form is the sandhied word, and its source line goes only
        // before the first word's lines.
        if (range >= 0) {
            sandhied = sentence.ranges[size_t(range)].form;
            if (range != lastRange)
                raw = sentence.ranges[size_t(range)].raw + '\n';
        }
        for (int t : members)
            raw += tokens[size_t(t)].raw + '\n';
        raw.chop(1);
        // A range's surface form is added to the line once, for the first word it covers.
        if (range < 0 || range != lastRange)
            surface << sandhied;
        lastRange = range;

        // Example: the member lemmas राम and पुत्र give "राम-पुत्र"; the samAsa member below joins
        // them with " + ".
        const QString lemma = lemmas.join(QLatin1Char('-'));
        QString relation = QStringLiteral("-");
        // The relation (the kaaraka, or the raw deprel where no kaaraka was found) is followed by
        // the head's place as "sentence.word". A word whose parent is unit 2 in sentence 1 gets
        // "…,1.3". Roots and unparsed words keep "-".
        if (parsed[u] && !root[u] && parent[u] >= 0)
            relation = (kaaraka[u].isEmpty() ? relationToken.deprel : kaaraka[u]) + QStringLiteral(",%1.%2").arg(s).arg(parent[u] + 1);
        const QString gloss = head.gloss;

        // Morphology comes from the last member, whose features describe the whole form, even when
        // the relation came from another member.
        const QString morphInContext = ConlluMapping::morphInContext(lemma, head.upos, head.feats);
        const QString meaning = gloss.isEmpty() ? QStringLiteral("-") : gloss;
        _verse.indexWords << SearchIndexWriter::Word { word, sandhied, morphInContext, meaning };
        QByteArray& out = _verse.analysis;
        if (!out.isEmpty())
            out += ",\n";
        out += '{';
        // Records the offset just past each object's '{' in the verse's analysis bytes.
        _verse.objectStarts << out.size();
        JsonOut::appendMember(out, "word", word, true);
        JsonOut::appendMember(out, "bgcolor", colour[u]);
        JsonOut::appendMember(out, "anvaya_no", QStringLiteral("%1.%2").arg(s).arg(u + 1));
        // Counts the words through the whole verse across its sentences, whereas "anvaya_no"
        // restarts with each sentence.
        JsonOut::appendMember(out, "poem", QString::number(_wordsInVerse + int(u) + 1));
        JsonOut::appendMember(out, "sandhied_word", sandhied);
        JsonOut::appendMember(out, "morph_analysis", ConlluMapping::morphAnalysis(lemma, head.upos, head.feats));
        JsonOut::appendMember(out, "morph_in_context", morphInContext);
        JsonOut::appendMember(out, "kaaraka_sambandha", relation);
        JsonOut::appendMember(out, "possible_relations", QStringLiteral("-"));
        JsonOut::appendMember(out, "samAsa", members.size() > 1 ? lemmas.join(QStringLiteral(" + ")) : QStringLiteral("-"));
        JsonOut::appendMember(out, "prayoga", ConlluMapping::prayoga(head.feats));
        JsonOut::appendMember(out, "sarvanAma", QStringLiteral("-"));
        JsonOut::appendMember(out, "name_classification", QStringLiteral("-"));
        JsonOut::appendMember(out, "hindi_meaning", QStringLiteral("-"));
        JsonOut::appendMember(out, "english_meaning", meaning);
        if (!lemmaIds.isEmpty())
            JsonOut::appendMember(out, "lemma_id", lemmaIds.join(QLatin1Char('+')));
        if (!relationToken.deprel.isEmpty())
            JsonOut::appendMember(out, "deprel", relationToken.deprel);
        JsonOut::appendUtf8Member(out, "conllu", raw);
        out += '}';
    }
    _wordsInVerse += int(n);
    _verse.words += int(n);

    QString lineText;
    if (sentence.text.isEmpty()) {
        lineText = surface.join(QLatin1Char(' '));
    } else {
        // A given text is converted to Devanagari word by word, with digits; without one, the line
        // is the sentence's surface forms.
        QStringList pieces = sentence.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& piece : pieces)
            piece = _devanagari(piece, true);
        lineText = pieces.join(QLatin1Char(' '));
    }
    // With a subcounter, the line takes that position. Without one, it goes after the last line:
    // `order` is the last line's position (0 when there is none), and the line is stored at order
    // + 1. A line equal to the last one at the same position is dropped, so two sentences with the
    // same text and no subcounter give one line.
    const int order = sentence.subcounter >= 0 ? sentence.subcounter : (_lines.isEmpty() ? 0 : _lines.last().first);
    const bool sameLine = !_lines.isEmpty() && _lines.last().first == order && _lines.last().second == lineText;
    if (!lineText.isEmpty() && !sameLine)
        _lines.append({ sentence.subcounter >= 0 ? order : order + 1, lineText });
    // Only the first sentence's sent_id is recorded for the verse.
    if (!sentence.sentId.isEmpty() && _sentencesInVerse == 1) {
        JsonOut::appendMember(_verse.extra, "sent_id", sentence.sentId);
    }
    sentence = Sentence();
}

void ConlluReader::_emit()
{
    // Closes the open verse. The stable sort keeps lines with the same position in reading order.
    // A verse with neither lines nor words is reported and dropped; any other verse goes to the
    // sink, and a fresh one replaces it.
    if (!_open)
        return;
    _open = false;
    std::stable_sort(_lines.begin(), _lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& line : std::as_const(_lines))
        _verse.lines << line.second;
    if (_verse.lines.isEmpty() && _verse.words == 0) {
        _report.skip(_file, _verseLine, QStringLiteral("verse %1 has neither lines nor words").arg(_verse.slokano));
        return;
    }
    _sink(std::move(_verse));
    _verse = CorpusVerse();
}
