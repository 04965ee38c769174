#pragma once

#include "conllu_mapping.h"
#include "corpus_verse.h"
#include "import_report.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// Reads a CoNLL-U file (ten tab-separated columns per word, "#" comments, a blank line after each
// sentence) into verses with their analyses, one verse at a time.
//
// Where a verse's place comes from:
// - "## text: NAME" names the book, "## chapter: ABBR, 1, 2" the levels (here part 1, chapter 2: the
//   pieces after the first; the last is the chapter). Without them: the file's name and chapter "1".
// - "# text_line_counter: 4", or "# sent_counter: 4_1" (part 1 of verse 4), or a "# sent_id" of the
//   form "4_1", gives the verse; sentences of one verse are gathered into it. Otherwise each sentence
//   is a verse of its own, numbered in order within its chapter.
// - "# text_line_subcounter: N" orders the lines of a verse; "# text_line:" or "# text =" is a line's
//   text (the sentence's words joined when there is none).
// Words: a multiword range ("2-3") is the surface form of the words it spans; the words marked
// Case=Cpd are members of a compound with the word that follows them. Lemma ids and the unsandhied
// form come from MISC (LemmaId=, Unsandhied=) or from the two columns after the tenth in older files.
// The source lines of every word are kept in its analysis object ("conllu").
class ConlluReader {
public:
    using Sink = std::function<void(CorpusVerse&&)>;

    // `scheme`: the scheme of the file's Latin text ("auto": detected from its words). `title`: when
    // not empty, the book every verse goes into.
    ConlluReader(QString scheme, QString title, Sink sink, ImportReport& report);

    // Reads the file. Broken lines, unknown heads and cycles are counted in the report with the file
    // and line. Returns false when `cancelled` said so. Throws std::runtime_error when it cannot be read.
    bool read(const QString& path, const std::function<bool()>& cancelled = {});

    // Whether the start of a file looks like CoNLL-U: a line of at least ten tab-separated columns whose
    // first is a word number.
    static bool looksLike(const QByteArray& head);

private:
    struct Token {
        int id = 0;
        QString form, lemma, upos, featsText, deprel, lemmaId, unsandhied, gloss;
        ConlluMapping::Features feats;
        int head = -1; // -1: none given ("_")
        QByteArray raw;
        qint64 line = 0;
    };
    struct Range {
        int from = 0, to = 0;
        QString form;
        QByteArray raw;
    };
    struct Sentence {
        qint64 line = 0;
        QString text, verseKey, sentId;
        int subcounter = -1;
        std::vector<Token> tokens;
        std::vector<Range> ranges;
    };

    void _comment(const QByteArray& line, Sentence& sentence);
    void _word(const QByteArray& line, qint64 number, Sentence& sentence);
    void _endSentence(Sentence& sentence);
    void _emit();
    QString _devanagari(const QString& text, bool digits = false);
    QString _bookName() const;

    QString _scheme;
    QString _fileScheme;
    QString _title;
    Sink _sink;
    ImportReport& _report;
    QString _file; // as named in the report
    QString _fileBook;
    QStringList _levels;
    QString _chapter;
    int _sequence = 0; // sentences without a verse number, within the chapter
    // The verse being gathered.
    bool _open = false;
    CorpusVerse _verse;
    QString _verseKey;
    qint64 _verseLine = 0;
    int _sentencesInVerse = 0;
    int _wordsInVerse = 0;
    QList<std::pair<int, QString>> _lines; // subcounter (or order) and text
    QHash<QString, QString> _converted; // words already converted, by their Latin form
    QHash<QString, QString> _convertedWithDigits;
    QHash<QString, ConlluMapping::Features> _features; // by the FEATS column's text
};
