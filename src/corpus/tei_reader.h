#pragma once

#include "corpus_verse.h"
#include "import_report.h"

#include <QString>
#include <QStringList>
#include <functional>

class QXmlStreamReader;

// Reads a TEI edition into verses without analyses.
//
// The book: the title given, else the first <title> of the <titleStmt>, else the file's name. Only
// what lies in <text> is read. Each <div> is a level, named by its n, else its <head>, else its
// place among its siblings; the innermost is the chapter (outside every div: chapter "1"). An <lg> is
// a verse (an inner <lg> only groups its lines), numbered by its n, else the number at the end of its
// xml:id, else its place in the chapter; each <l> is a line, its <seg>s joined by a space (a
// reference at its end, "// Ragh_1.1 //", becomes the verse's number between double dandas). An <l>
// or a <p> outside any <lg> is a verse of one line. <note>s and the readings of an apparatus (<rdg>) are
// left out of the lines and kept with the verse ("notes", "readings"); the <lem> stays in the line.
class TeiReader {
public:
    using Sink = std::function<void(CorpusVerse&&)>;
    TeiReader(QString scheme, QString title, Sink sink, ImportReport& report);

    // Returns false when cancelled. Throws std::runtime_error when the file cannot be read; XML that
    // breaks off is counted with its line, the verses before it are kept.
    bool read(const QString& path, const std::function<bool()>& cancelled = {});

    static bool looksLike(const QByteArray& head);

private:
    struct Div {
        QString n;
        QString head;
        int index = 0;
        int children = 0;
        int verses = 0;
    };

    void _startVerse(const QString& n, const QString& id, qint64 line);
    void _endVerse();
    void _flushLast();
    QString _chapterName(const Div& div) const;
    QString _devanagari(const QString& text) const;

    QString _scheme;
    QString _fileScheme;
    QString _title;
    Sink _sink;
    ImportReport& _report;
    QString _file;
    QString _book;
    QList<Div> _divs;
    int _topVerses = 0; // verses outside every div
    int _topDivs = 0;
    bool _inVerse = false;
    CorpusVerse _verse;
    qint64 _verseLine = 0;
    QStringList _notes;
    QStringList _readings;
    bool _hasLast = false;
    CorpusVerse _last;
    QStringList _lastNotes;
    QStringList _pendingNotes;
};
