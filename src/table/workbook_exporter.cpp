/*
 * Turns the word-analysis table into an .xlsx workbook with libxlsxwriter. tableOf copies the
 * shown cells, column keys, widths, analysis and script out of an SADataSource; writeFile then
 * puts one heading row and one row per attribute onto a single worksheet. Headings come from the
 * column keys through headingFor and are transliterated into the table's script, except the label
 * column's, and every text passes through cellText before it reaches the writer. toBytes writes
 * into a temporary folder and reads the file back for TableExporter to save.
 */
#include "workbook_exporter.h"

#include "sa_data_source.h"
#include "script/transliteration_engine.h"
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <xlsxwriter.h>

namespace {
constexpr double headingRowPoints = 42; // 56 px
constexpr double valueRowPoints = 36.75; // 49 px
constexpr qsizetype maxCellCodePoints = 32767; // the most a worksheet cell holds
const QString labelFill = QStringLiteral("#CCCCCC");

bool isSixHexDigits(const QString& text)
{
    if (text.size() != 6)
        return false;
    // Exactly six hex digits are required, so a heading fill comes only from a colour piece that
    // reads as RRGGBB.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
}

// UTF-8 for the writer: NUL characters (which would end the C string) dropped, characters XML
// does not allow (U+FFFE, U+FFFF, a lone surrogate) made U+FFFD (the writer escapes the control
// characters itself), and cut to what a cell can hold, the cut marked at its end.
QByteArray cellText(QString text)
{
    text.remove(QChar(u'\0'));
    text = WorkbookExporter::xmlSafe(text);
    // The UTF-16 length is checked first because a text no longer than the limit in UTF-16 units
    // cannot exceed it in code points, which spares the conversion for nearly every cell.
    if (text.size() > maxCellCodePoints) {
        const QList<uint> codePoints = text.toUcs4();
        if (codePoints.size() > maxCellCodePoints) {
            // The mark's length is subtracted so that the kept text plus the mark stays within the
            // limit.
            const qsizetype kept = maxCellCodePoints - WorkbookExporter::cutMark.size();
            text = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), kept)
                + WorkbookExporter::cutMark;
        }
    }
    return text.toUtf8();
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

QString WorkbookExporter::xmlSafe(const QString& text)
{
    QString safe = text;
    QChar* c = safe.data();
    const qsizetype size = safe.size();
    // The text is walked in UTF-16 units and changed in place, one unit for one unit, so the
    // length stays the same; only an unpaired surrogate half and the noncharacters U+FFFE and
    // U+FFFF are replaced.
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = c[i].unicode();
        if (u == 0xFFFE || u == 0xFFFF) {
            c[i] = QChar::ReplacementCharacter;
        } else if (QChar::isHighSurrogate(u)) {
            if (i + 1 < size && QChar::isLowSurrogate(c[i + 1].unicode()))
                ++i; // a pair: one character
            else
                c[i] = QChar::ReplacementCharacter;
        } else if (QChar::isLowSurrogate(u)) {
            c[i] = QChar::ReplacementCharacter;
        }
    }
    return safe;
}

WorkbookExporter::Table WorkbookExporter::tableOf(const SADataSource& source)
{
    Table table;
    table.columnKeys = source.columnKeys();
    table.columnWidths = source.columnWidthValues();
    table.analysis = source.analysis();
    table.script = source.script();
    // Cells are taken through cellValue, so the workbook holds the text as shown in the current
    // script, one list per row in the source's column order.
    for (int row = 0; row < source.rowCount(); ++row) {
        QStringList cells;
        cells.reserve(source.columnCount());
        for (int column = 0; column < source.columnCount(); ++column)
            cells << source.cellValue(row, column);
        table.rows << cells;
    }
    return table;
}

WorkbookExporter::Heading WorkbookExporter::headingFor(const QString& columnKey, const AnalysisList& analysis)
{
    if (columnKey == SADataSource::rowLabelKey)
        return { QStringLiteral("Word"), true, labelFill };
    const QStringList pieces = columnKey.split(u'#');
    // A key with fewer than three pieces is used as its own heading, not bold and without a fill.
    if (pieces.size() <= 2)
        return { columnKey, false, QString() };
    bool ok = false;
    // The key ends with "#<position>": with a well-formed colour that is the third piece; a colour
    // that itself holds "#" pushes it further, and the last piece still names the word.
    qlonglong position = (pieces.size() == 3 ? pieces[2] : pieces.last()).toLongLong(&ok, 10);
    // A position that does not parse counts as 0, the first word, and a position outside the
    // analysis gives (no word).
    if (!ok)
        position = 0;
    Heading heading;
    heading.bold = true;
    heading.text = position >= 0 && position < analysis.size() ? SADataSource::headingOf(analysis[position])
                                                               : QStringLiteral("(no word)");
    // Example: the key #1a2b3c#4 splits into "", 1a2b3c and 4, so the heading is the fifth word's
    // and the fill is #1A2B3C.
    if (isSixHexDigits(pieces[1]))
        heading.fill = u'#' + pieces[1].toUpper();
    return heading;
}

double WorkbookExporter::sheetColumnWidth(double pixels)
{
    // A non-finite width falls back to the unmeasured width, and the clamp keeps the integer
    // arithmetic below from overflowing.
    if (!std::isfinite(pixels))
        pixels = unmeasuredPixels;
    const long long whole = std::clamp<long long>(static_cast<long long>(std::trunc(pixels)), 0, 100000);
    // Hundredths of a character: (whole - 5) * 100 / 7, rounded half up, in integers.
    const long long numerator = (whole - 5) * 200 + 7;
    // Example: 64 px gives (59 * 200 + 7) / 14 = 843, so 8.43 characters; widths under 5 px come
    // out negative and are clamped to 0.
    long long hundredths = numerator / 14;
    if (numerator % 14 != 0 && numerator < 0)
        --hundredths; // floor for negative values
    return std::clamp(double(hundredths) / 100.0, 0.0, 255.0);
}

bool WorkbookExporter::writeFile(const Table& table, const QString& path, QString* error)
{
    if (table.columnKeys.size() > LXW_COL_MAX) {
        setError(error, QStringLiteral("The table has more columns than a worksheet can hold."));
        return false;
    }
    // One row more than the attribute rows is needed for the heading row in row 0.
    if (table.rows.size() + 1 > LXW_ROW_MAX) {
        setError(error, QStringLiteral("The table has more rows than a worksheet can hold."));
        return false;
    }
    const QByteArray fileName = QFile::encodeName(path);
    // The unique_ptr frees the workbook on each early return before it is closed.
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(fileName.constData()));
    if (!workbook) {
        setError(error, QStringLiteral("The workbook could not be created."));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "Sheet1");
    if (!sheet) {
        setError(error, QStringLiteral("The worksheet could not be created."));
        return false;
    }

    // One heading format per (bold, fill) pair.
    QHash<QString, lxw_format*> headingFormats;
    const auto headingFormat = [&](const Heading& heading) {
        // The key is b or n followed by the fill, so for example every bold heading with the fill
        // #CCCCCC shares one format.
        const QString id = QString(heading.bold ? u'b' : u'n') + heading.fill;
        if (lxw_format* known = headingFormats.value(id))
            return known;
        lxw_format* format = workbook_add_format(workbook.get());
        format_set_align(format, LXW_ALIGN_CENTER);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (heading.bold)
            format_set_bold(format);
        if (!heading.fill.isEmpty()) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            // The text after the # is read as hexadecimal RGB, which holds because headingFor
            // gives only #RRGGBB fills.
            format_set_bg_color(format, lxw_color_t(QStringView(heading.fill).mid(1).toUInt(nullptr, 16)));
        }
        headingFormats.insert(id, format);
        return format;
    };
    lxw_format* wrapFormat = workbook_add_format(workbook.get());
    format_set_text_wrap(wrapFormat);

    lxw_error status = LXW_NO_ERROR;
    // Only the first failing call is kept; later writes still run, and the kept status decides the
    // result after closing.
    const auto keep = [&status](lxw_error result) {
        if (status == LXW_NO_ERROR && result != LXW_NO_ERROR)
            status = result;
    };

    keep(worksheet_set_row(sheet, 0, headingRowPoints, nullptr));
    for (qsizetype column = 0; column < table.columnKeys.size(); ++column) {
        Heading heading = headingFor(table.columnKeys[column], table.analysis);
        // The label column's heading, Word, is kept as it is, while word headings are shown in the
        // table's script like the cells.
        if (column > 0)
            heading.text = TransliterationEngine::instance().convert(heading.text, table.script);
        keep(worksheet_write_string(
            sheet, 0, lxw_col_t(column), cellText(heading.text).constData(), headingFormat(heading)));
        const double pixels = column < table.columnWidths.size() ? table.columnWidths[column] : unmeasuredPixels;
        keep(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), sheetColumnWidth(pixels), nullptr));
    }

    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        const lxw_row_t sheetRow = lxw_row_t(row + 1);
        keep(worksheet_set_row(sheet, sheetRow, valueRowPoints, nullptr));
        const QStringList& cells = table.rows[row];
        // A row shorter or longer than the heading row writes only the columns the two have in
        // common.
        const qsizetype columns = std::min(cells.size(), table.columnKeys.size());
        for (qsizetype column = 0; column < columns; ++column) {
            const QString& value = cells[column];
            if (value.isEmpty())
                continue; // an empty text leaves the cell empty
            // Cells with a line break get the wrap format so that the break shows in the sheet.
            const bool wraps = value.contains(u'\n') || value.contains(u'\r');
            keep(worksheet_write_string(
                sheet, sheetRow, lxw_col_t(column), cellText(value).constData(), wraps ? wrapFormat : nullptr));
        }
    }

    // release is needed because workbook_close frees the workbook; an error seen during the writes
    // takes precedence over the close result.
    const lxw_error closed = workbook_close(workbook.release()); // closing also frees the workbook
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        setError(error,
            QStringLiteral("The workbook could not be written: %1").arg(QString::fromUtf8(lxw_strerror(status))));
        return false;
    }
    return true;
}

QByteArray WorkbookExporter::toBytes(const Table& table, QString* error)
{
    // The temporary folder and the file in it are removed when folder goes out of scope, after the
    // bytes have been read.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        setError(error, QStringLiteral("No temporary folder for the workbook: %1").arg(folder.errorString()));
        return {};
    }
    const QString path = folder.filePath(QStringLiteral("table.xlsx"));
    if (!writeFile(table, path, error))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("The workbook could not be read back: %1").arg(file.errorString()));
        return {};
    }
    return file.readAll();
}

QString WorkbookExporter::createXLSXFileName(
    const QString& book, const QString& part, const QString& section, const QString& chapter, const QString& slokano)
{
    QString name = book;
    // The literal text null marks an absent part or section; the chapter is always appended.
    // Example: B, null, null, 2, 47 give B_2_S_47.
    if (part != u"null")
        name += u'_' + part;
    if (section != u"null")
        name += u'_' + section;
    name += u'_' + chapter;
    if (!slokano.isEmpty())
        name += QStringLiteral("_S_") + slokano;
    return name;
}

QString WorkbookExporter::safeFileName(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|#%");
    QString safe = name;
    // Control characters, DEL and each refused character become _, so a/b#c becomes a_b_c and the
    // length is kept.
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c))
            c = u'_';
    return safe;
}
