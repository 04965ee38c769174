/*
 * Builds a two-way converter between Devanagari and one Latin scheme from a plain-text table, then
 * converts text in either direction. fromTable turns each table line into token ids for writing
 * (_letter, _sign, _withNukta, _outside) and into a trie of decomposed, optionally lower-cased
 * spellings for reading back, then works out which pairs of written tokens need the separator
 * between them. appendLatin walks Devanagari, holding a consonant whose vowel is not yet known and
 * writing the inherent vowel when nothing replaces it. appendDevanagari walks Latin text, takes
 * the longest spelling in the trie at each point, and adds a virama to a consonant that no vowel
 * follows. All state is filled in fromTable; the converters only read it.
 */
#include "latin_scheme.h"

#include "devanagari.h"

#include <QStringList>

namespace {

// "\u0951" in a table stands for that character.
QString unescaped(const QString& field)
{
    // A field without an escape is returned as it is, with no copy built.
    if (!field.contains(QLatin1String("\\u")))
        return field;
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        if (field[i] == u'\\' && i + 5 < field.size() && field[i + 1] == u'u') {
            // With base 16, any non-hex digit leaves ok false, and the backslash is then copied as
            // an ordinary character.
            const char16_t c = char16_t(field.mid(i + 2, 4).toUShort(&ok, 16));
            if (ok) {
                out += QChar(c);
                // Skips the u and the four digits; the loop's ++i steps past the last digit.
                i += 5;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Folds one UTF-16 unit at a time, so the table's spellings and the text are compared unit by unit
// after lowering.
char16_t folded(char16_t c, bool fold) { return fold ? QChar(c).toLower().unicode() : c; }

} // namespace

// Each line after the first field holds the written form, then further spellings; a "!" anywhere
// keeps the written form from being read back, and "-" as the written form gives the letter
// spellings but no written form.
std::unique_ptr<LatinScheme> LatinScheme::fromTable(const QString& table, QString* error)
{
    std::unique_ptr<LatinScheme> scheme(new LatinScheme());
    // -1 marks a letter or sign with no token, which written() and appendLatin test for.
    scheme->_letter.fill(-1);
    scheme->_sign.fill(-1);
    const QStringList lines = table.split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Fields are separated by runs of spaces and tabs.
        QStringList fields;
        for (const QStringView field : QStringView(line).tokenize(u' ', Qt::SkipEmptyParts)) {
            for (const QStringView piece : field.tokenize(u'\t', Qt::SkipEmptyParts))
                fields << unescaped(piece.toString());
        }
        // The option lines are checked before the field-count test, because "fold-case" has only
        // one field.
        if (fields[0] == u"separator" && fields.size() == 2) {
            scheme->_separator = fields[1];
            continue;
        }
        if (fields[0] == u"fold-case" && fields.size() == 1) {
            scheme->_foldCase = true;
            continue;
        }
        if (fields.size() < 2) {
            *error = QStringLiteral("line %1 has no written form").arg(number + 1);
            return nullptr;
        }
        // NFC turns a letter typed in decomposed form into the single code point that inBlock and
        // the tables expect.
        const QString devanagari = fields[0].normalized(QString::NormalizationForm_C);
        const char16_t first = devanagari[0].unicode();
        // The kind follows the first character only, so a consonant with a nukta, or a cluster,
        // counts as a consonant.
        const Kind kind = Devanagari::isIndependentVowel(first) ? Kind::Vowel
            : Devanagari::isConsonant(first)                    ? Kind::Consonant
                                                                : Kind::Mark;
        const QString written = fields[1].normalized(QString::NormalizationForm_C);
        const bool readBack = !fields.contains(QStringLiteral("!"));
        if (written != u"-") {
            // Equal written forms share one token id, so _apart needs one row and one column per
            // distinct form.
            const int id = scheme->_token(written);
            if (devanagari.size() == 1 && Devanagari::inBlock(first)) {
                scheme->_letter[first - Devanagari::blockStart] = id;
                if (kind == Kind::Vowel) {
                    // A vowel's token also serves its dependent sign, so appendLatin writes the
                    // same form for the sign as for the vowel; अ has no sign and only sets
                    // _inherent.
                    if (const char16_t sign = Devanagari::signOfVowel(first))
                        scheme->_sign[sign - Devanagari::blockStart] = id;
                    if (first == 0x0905)
                        scheme->_inherent = id;
                }
            } else if (devanagari.size() == 1) {
                scheme->_outside.insert(first, id);
            } else if (devanagari.size() == 2 && kind == Kind::Consonant && devanagari[1] == Devanagari::nukta) {
                scheme->_withNukta.insert(first, id);
            } else {
                *error = QStringLiteral("line %1 writes a group of letters: only reading it back is possible")
                             .arg(number + 1);
                return nullptr;
            }
        }
        // Field 1 is the written form itself and is read back unless the line has a "!"; every
        // later field is an extra spelling.
        for (qsizetype f = 1; f < fields.size(); ++f) {
            if (fields[f] == u"!" || fields[f] == u"-" || (f == 1 && !readBack))
                continue;
            scheme->_addSpelling(fields[f], devanagari, kind);
        }
    }
    // appendLatin writes the inherent vowel after each consonant that no sign or virama follows,
    // so a table with no अ cannot be used.
    if (scheme->_inherent < 0) {
        *error = QStringLiteral("the table does not write अ");
        return nullptr;
    }

    // Where the written forms of two letters in a row begin a longer spelling, reading back would
    // join them: the separator goes between them.
    const size_t n = scheme->_written.size();
    // One flag per ordered pair: row a is the token written first, column b the token after it.
    scheme->_apart.assign(n * n, 0);
    std::vector<QString> decomposed(n);
    for (size_t i = 0; i < n; ++i)
        decomposed[i] = scheme->_written[i].normalized(QString::NormalizationForm_D);
    for (size_t a = 0; a < n; ++a) {
        // Follows the first form's letters through the trie; a form that no spelling begins with
        // cannot be joined to anything and needs no separator.
        int first = 0; // where the spellings that begin with the first form go on
        for (QChar c : decomposed[a]) {
            first = scheme->_child(first, folded(c.unicode(), scheme->_foldCase));
            if (first < 0)
                break;
        }
        if (first < 0)
            continue;
        for (size_t b = 0; b < n; ++b) {
            const QString& next = decomposed[b];
            int node = first;
            // Even when the next form only starts a longer spelling, the pair is marked. For
            // example, where ai spells ऐ, the forms a and i written in a row get the separator, so
            // they do not read back as ऐ.
            for (qsizetype k = 0; node >= 0 && k < next.size(); ++k) {
                node = scheme->_child(node, folded(next[k].unicode(), scheme->_foldCase));
                if (node >= 0)
                    scheme->_apart[a * n + b] = 1;
            }
        }
    }
    return scheme;
}

int LatinScheme::_token(const QString& written)
{
    // A linear search over the distinct forms; ids are indices into _written.
    for (size_t i = 0; i < _written.size(); ++i) {
        if (_written[i] == written)
            return int(i);
    }
    _written.push_back(written);
    return int(_written.size() - 1);
}

void LatinScheme::_addSpelling(const QString& spelling, const QString& devanagari, Kind kind)
{
    // Keys are stored in NFD, and lowered when folding case, because appendDevanagari takes
    // decomposed text: ā is two trie steps, a and then the macron.
    QString key = spelling.normalized(QString::NormalizationForm_D);
    if (_foldCase)
        key = key.toLower();
    int node = 0;
    for (QChar c : key) {
        // The digits of a mark's spelling are left out of _spellingChars, so a separator next to a
        // digit is not dropped when reading back.
        if (kind != Kind::Mark || !c.isDigit())
            _spellingChars.insert(c.unicode(), true);
        // The edge is added before the new node is appended, so no reference into _trie is held
        // while emplace_back may reallocate it.
        int next = _child(node, c.unicode());
        if (next < 0) {
            next = int(_trie.size());
            _trie[size_t(node)].next.emplace_back(c.unicode(), next);
            _trie.emplace_back();
        }
        node = next;
    }
    // A mark spelled by a single combining character becomes an accent that appendDevanagari can
    // step over inside a letter.
    if (kind == Kind::Mark && key.size() == 1 && QChar(key[0]).isMark())
        _accents.insert(key[0].unicode(), devanagari);
    Reading reading;
    reading.kind = kind;
    reading.letter = devanagari;
    // signOfVowel gives 0 for अ, so its sign stays empty and a after a consonant adds nothing.
    if (kind == Kind::Vowel && devanagari.size() == 1) {
        const char16_t sign = Devanagari::signOfVowel(devanagari[0].unicode());
        reading.sign = sign ? QString(QChar(sign)) : QString();
    }
    const int existing = _trie[size_t(node)].reading;
    if (existing < 0) {
        _readings.push_back(reading);
        _trie[size_t(node)].reading = int(_readings.size() - 1);
        return;
    }
    // A spelling of a vowel and of a consonant both (IAST ḷ): the vowel after a consonant, else the
    // consonant. Otherwise the first line that gives a spelling keeps it.
    Reading& known = _readings[size_t(existing)];
    // Existing vowel, new consonant: the vowel stays, and the consonant is kept for the cases with
    // no consonant before it; only the first such consonant is kept.
    if (known.kind == Kind::Vowel && kind == Kind::Consonant && !known.consonantToo) {
        known.consonantToo = true;
        known.consonant = devanagari;
    } else if (known.kind == Kind::Consonant && kind == Kind::Vowel) {
        reading.consonantToo = true;
        reading.consonant = known.letter;
        known = reading;
    }
}

int LatinScheme::_child(int node, char16_t c) const
{
    // Scans the node's edges in order; -1 when no edge carries c.
    for (const auto& [letter, next] : _trie[size_t(node)].next) {
        if (letter == c)
            return next;
    }
    return -1;
}

QString LatinScheme::written(const QString& devanagari) const
{
    // Only single letters of the block have a written form here; nukta forms and marks outside the
    // block give "".
    if (devanagari.size() == 1 && Devanagari::inBlock(devanagari[0].unicode())) {
        const int id = _letter[devanagari[0].unicode() - Devanagari::blockStart];
        return id < 0 ? QString() : _written[size_t(id)];
    }
    return QString();
}

void LatinScheme::appendLatin(QStringView text, QString& out) const
{
    const size_t n = _written.size();
    int last = -1; // the token written last, -1 after anything else
    bool pending = false; // a consonant was written and its vowel is not yet known
    const auto write = [&](int id) {
        // Looks up the flag for the token written last and this one, so the separator goes only
        // between two tokens written in a row.
        if (last >= 0 && _apart[size_t(last) * n + size_t(id)])
            out += _separator;
        out += _written[size_t(id)];
        last = id;
    };
    // A pending consonant that nothing has followed gets the inherent vowel before anything else
    // is written.
    const auto close = [&] {
        if (pending) {
            pending = false;
            write(_inherent);
        }
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (!Devanagari::inBlock(c)) {
            if (c == 0x200C || c == 0x200D) // joiners only shape Devanagari
                continue;
            // A character outside the block ends the syllable: a consonant before a danda gets its
            // a first.
            close();
            const auto outside = _outside.constFind(c);
            if (outside != _outside.constEnd()) {
                write(*outside);
            } else {
                out += QChar(c);
                last = -1;
            }
            continue;
        }
        const int index = c - Devanagari::blockStart;
        if (Devanagari::isConsonant(c)) {
            close();
            // A precomposed nukta letter and a consonant followed by a separate nukta are handled
            // the same way; in the second case the nukta is consumed here.
            char16_t base = Devanagari::baseOfNuktaForm(c);
            bool withNukta = base != 0;
            if (!withNukta) {
                base = c;
                withNukta = i + 1 < size && text[i + 1].unicode() == Devanagari::nukta;
                if (withNukta)
                    ++i;
            }
            const int id = withNukta ? _withNukta.value(base, -1) : _letter[size_t(base - Devanagari::blockStart)];
            if (id >= 0) {
                write(id);
                pending = true;
            } else if (_letter[size_t(base - Devanagari::blockStart)] >= 0) { // no spelling with a nukta
                write(_letter[size_t(base - Devanagari::blockStart)]);
                pending = true;
                if (withNukta)
                    out += QChar(Devanagari::nukta);
            } else {
                out += QChar(c);
                last = -1;
            }
        } else if (_sign[size_t(index)] >= 0) {
            pending = false;
            write(_sign[size_t(index)]);
        } else if (c == Devanagari::virama && pending) {
            pending = false;
        } else if (_letter[size_t(index)] >= 0) {
            close();
            write(_letter[size_t(index)]);
        } else {
            close();
            out += QChar(c);
            last = -1;
        }
    }
    // A consonant at the end of the text still gets its a.
    close();
}

bool LatinScheme::_isSeparatorAt(QStringView text, qsizetype i) const
{
    // An empty separator never matches; at the start, at the end, or next to a character no letter
    // is spelled with, the separator is kept as text.
    if (_separator.isEmpty() || i == 0 || !text.mid(i).startsWith(_separator))
        return false;
    const qsizetype after = i + _separator.size();
    return after < text.size() && _spellingChars.contains(folded(text[i - 1].unicode(), _foldCase))
        && _spellingChars.contains(folded(text[after].unicode(), _foldCase));
}

void LatinScheme::appendDevanagari(QStringView text, QString& out) const
{
    bool pending = false; // a consonant was read and no vowel yet
    const auto finish = [&] {
        if (pending) {
            out += QChar(Devanagari::virama);
            pending = false;
        }
    };
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // A separator between two spelling characters is dropped, so the two sides are read as
        // separate spellings.
        if (_isSeparatorAt(text, i)) {
            i += _separator.size();
            continue;
        }
        // The longest spelling from here. An accent inside a letter's marks (ā̱ decomposed is a, the
        // macron below, then the macron) is stepped over and written after the letter.
        int node = 0;
        int found = -1;
        qsizetype length = 0;
        std::array<qsizetype, 4> stepped {}; // where the accents stepped over are
        qsizetype accentsIn = 0; // of them, those within the spelling found
        qsizetype accents = 0;
        // Goes on past each complete spelling in search of a longer one; the last complete match
        // wins.
        for (qsizetype j = i; j < size; ++j) {
            const char16_t c = folded(text[j].unicode(), _foldCase);
            const int next = _child(node, c);
            // An accent is stepped over only after the first character and only where the trie has
            // no edge for it. Once four accents have been stepped over, an accent ends the search
            // like any other character.
            if (next < 0 && j > i && _accents.contains(c) && accents < qsizetype(stepped.size())) {
                stepped[size_t(accents++)] = j; // (the acute of ś is a letter's own: it continues it)
                continue;
            }
            // After an accent has been stepped over, only further combining marks may continue the
            // spelling, so an accent is never moved past another base letter.
            if (next < 0 || (accents > 0 && !QChar(c).isMark()))
                break;
            node = next;
            if (_trie[size_t(node)].reading >= 0) {
                found = _trie[size_t(node)].reading;
                length = j - i + 1;
                // Accents stepped over after the last complete match are not counted; they are
                // read again from end.
                accentsIn = accents;
            }
        }
        // A nukta that follows a consonant is copied and the consonant stays pending, so the vowel
        // after it still becomes a sign.
        if (found < 0 && pending && text[i].unicode() == Devanagari::nukta) { // a scheme with no letter for it
            out += text[i];
            ++i;
            continue;
        }
        if (found < 0) {
            // A character that is spelled by nothing ends a pending consonant with a virama, then
            // passes through.
            finish();
            out += text[i];
            ++i;
            continue;
        }
        const qsizetype end = i + length;
        const Reading& reading = _readings[size_t(found)];
        // A vowel after a consonant becomes its sign. A vowel spelling that is also a consonant
        // becomes the consonant when no consonant precedes it: for IAST ḷ, "kḷ" reads कॢ and "ḷa"
        // reads ळ.
        if (reading.kind == Kind::Vowel && (pending || !reading.consonantToo)) {
            if (pending)
                out += reading.sign;
            else
                out += reading.letter;
            pending = false;
        } else if (reading.kind == Kind::Vowel || reading.kind == Kind::Consonant) {
            finish();
            out += reading.kind == Kind::Vowel ? reading.consonant : reading.letter;
            pending = true;
        } else {
            // Marks end a pending consonant with a virama before they are written.
            finish();
            out += reading.letter;
        }
        // The stepped-over accents inside the match are written after the letter, in the order
        // they appeared.
        for (qsizetype k = 0; k < accentsIn; ++k)
            out += _accents.value(folded(text[stepped[size_t(k)]].unicode(), _foldCase));
        i = end;
    }
    // A consonant at the end of the text gets a virama: "k" alone reads back as क्.
    finish();
}
