#pragma once

#include "corpus_verse.h"
#include "import_report.h"

#include <QString>
#include <functional>

// Reads a plain text whose verses end with their number at the end of a line, between double dandas
// or double slashes: "... // BhG_2.47 //", "... || 1.1 ||", "... ॥ १.१ ॥". The lines since the
// previous verse end are the verse's lines. The number's last piece is the verse, the pieces before it
// the chapter and the levels above ("2.47": chapter 2, verse 47; "12": chapter 1, verse 12); a
// prefix such as "BhG_" is dropped. Lines without a number before a blank line or the end are left
// out and counted; lines starting with "#" or "%" are comments.
class PlainTextReader {
public:
    using Sink = std::function<void(CorpusVerse&&)>;
    PlainTextReader(QString scheme, QString title, Sink sink, ImportReport& report);

    bool read(const QString& path, const std::function<bool()>& cancelled = {});

    // Whether some line of the text ends with a verse number as above.
    static bool looksLike(const QByteArray& head);
    // The line without the verse number at its end, if it has one: `verse` is then the number's last
    // piece in Devanagari digits ("// BhG_2.47 //" gives "४७"), else "".
    static QString withoutVerseNumber(const QString& line, QString* verse);

private:
    QString _scheme;
    QString _title;
    Sink _sink;
    ImportReport& _report;
};
