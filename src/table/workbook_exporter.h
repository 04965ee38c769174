#pragma once

#include "content/shloka_collection.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class SADataSource;

// Builds the XLSX workbook of the analysis table, as the user sees it.
//
// One worksheet "Sheet1". Row 1: one heading per column, centred both ways, 42 pt high; the label
// column is headed "Word" (bold, fill #CCCCCC) and a word column by its word (bold, filled with
// the word's colour). Rows 2..: the attribute key in column A and the word values beside it, always
// written as text; a value holding a line break wraps; 36.75 pt high. Column widths follow the
// on-screen widths.
class WorkbookExporter {
public:
    // What the workbook is made of: the table's columns and rows at the moment of export.
    struct Table {
        QStringList columnKeys; // "rowLabel", then one key per word
        QList<QStringList> rows; // each: the attribute key, then one value per word
        QList<double> columnWidths; // logical pixels; a missing entry counts as unmeasured
        AnalysisList analysis; // heading texts come from here, by the position in the key
        QString script; // the scheme the headings are written in, like the cells ("": as stored)
    };
    static Table tableOf(const SADataSource& source);

    struct Heading {
        QString text;
        bool bold = false;
        QString fill; // "#RRGGBB", or "" for no fill
    };
    // The heading cell of a column key: "rowLabel" -> "Word", bold, #CCCCCC. Another key split at
    // "#": two pieces or fewer keep the key as text (no fill, not bold); three or more take the word
    // at the position in the third piece (the last piece when there are more than three, since a
    // colour holding "#" must not name another word; decimal, 0 when it is not a number) -> its "word" or
    // "(no word)", bold, filled with "#" + the second piece. A position beyond the list heads
    // "(no word)". A second piece that is not six hexadecimal digits gives no fill, since the
    // writer cannot take it as a colour.
    static Heading headingFor(const QString& columnKey, const AnalysisList& analysis);

    static constexpr double unmeasuredPixels = 90;
    // Pixels (cut to a whole number) to the sheet's character units: (px - 5) / 7, rounded to two
    // decimals (halves up), between 0 and 255.
    static double sheetColumnWidth(double pixels);

    // A cell holds at most 32,767 characters: a longer text is cut to that many, ending in this mark.
    static inline const QString cutMark = QStringLiteral(" … (cut: longer than a cell holds)");
    // The text with the characters XML does not allow in a document (U+FFFE, U+FFFF, a lone
    // surrogate) replaced by U+FFFD; control characters are left to the writer, which escapes them.
    static QString xmlSafe(const QString& text);

    // Writes the workbook to path (the file is replaced). false and *error on failure.
    static bool writeFile(const Table& table, const QString& path, QString* error = nullptr);
    // The workbook as bytes (written to a private temporary file and read back); empty on failure.
    static QByteArray toBytes(const Table& table, QString* error = nullptr);

    // The export name of a location: book, "_" part unless "null", "_" section unless "null",
    // "_" chapter, and "_S_" verse when the verse number is not empty.
    static QString createXLSXFileName(const QString& book, const QString& part, const QString& section,
        const QString& chapter, const QString& slokano);
    // The name made usable as a file name: characters a file system refuses (/ \ : * ? " < > | and
    // control characters) and the ones a file address would misread ("#", "%") become "_".
    static QString safeFileName(const QString& name);
};
