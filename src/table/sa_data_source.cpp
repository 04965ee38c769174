/*
 * Table model of a sentence analysis, with a leading row-label column, one column per word and one
 * row per visible attribute key. _build copies the analysis and keys, then derives column keys,
 * transliterated headings and parsed colours. It also fills two parallel row-major cell arrays:
 * _stored holds the raw values and _cells the values converted to the UI script. follow() connects
 * to the providers, so changes of analysis, visibility or script rebuild the model, while changes
 * of opacity or theme only re-signal backgrounds. Column widths are measured lazily through
 * ColumnSizer and cached until the next build.
 */
#include "sa_data_source.h"

#include "column_sizer.h"
#include "script/transliteration_engine.h"
#include "state/analysis_provider.h"
#include "state/ui_state_provider.h"
#include "colour/word_colour.h"
#include "colour/word_shade.h"
#include <cmath>
#include <numeric>

namespace {
// Heading of a word whose "word" value is null.
const QString noWord = QStringLiteral("(no word)");
const QString wordHeading = QStringLiteral("Word");

using WordColour::alphaOf;
using WordColour::read;
} // namespace

SADataSource::SADataSource(QObject* parent)
    : QAbstractTableModel(parent)
{
}

SADataSource::SADataSource(
    const AnalysisList& analysis, const QStringList& visibleKeys, UIStateProvider* uiState, QObject* parent)
    : QAbstractTableModel(parent)
    , _uiState(uiState)
{
    // No view is attached yet inside the constructor, so the model is built without
    // beginResetModel/endResetModel.
    _build(analysis, visibleKeys);
    _rows = int(_visibleKeys.size());
    _columns = int(_analysis.size() + 1);
}

void SADataSource::setUiState(UIStateProvider* uiState) { _uiState = uiState; }

void SADataSource::resetFrom(AnalysisProvider* analysisProvider, UIStateProvider* uiState)
{
    _uiState = uiState;
    AnalysisList analysis;
    if (analysisProvider && analysisProvider->analysis())
        analysis = *analysisProvider->analysis();
    // A missing provider or analysis gives an empty list, and a missing uiState gives no rows;
    // both end in rebuild's reset branch.
    rebuild(analysis, uiState ? uiState->visibleColumns() : QStringList());
}

void SADataSource::follow(AnalysisProvider* analysisProvider, UIStateProvider* uiState)
{
    // Old connections are dropped first, so calling follow again with other providers leaves no
    // stale signal resetting the model.
    for (const auto& connection : std::as_const(_follows))
        disconnect(connection);
    _follows.clear();
    _followAnalysis = analysisProvider;
    if (analysisProvider)
        _follows << connect(analysisProvider, &AnalysisProvider::analysisChanged, this,
            [this] { resetFrom(_followAnalysis, _uiState); });
    if (uiState) {
        _follows << connect(uiState, &UIStateProvider::columnVisibilityChanged, this,
            &SADataSource::_visibleKeysChanged);
        _follows << connect(uiState, &UIStateProvider::tableColorOpacityChanged, this, &SADataSource::_opacityChanged);
        _follows << connect(uiState, &UIStateProvider::scriptChanged, this, &SADataSource::_scriptChanged);
        _follows << connect(uiState, &UIStateProvider::themeChanged, this, &SADataSource::_themeChanged);
    }
    // Fills the model at once, so it matches the providers without waiting for their first signal.
    resetFrom(analysisProvider, uiState);
}

void SADataSource::_visibleKeysChanged()
{
    if (!_uiState)
        return;
    const QStringList keys = _uiState->visibleColumns();
    // A visibility signal that leaves the list unchanged causes no rebuild.
    if (keys != _visibleKeys)
        rebuild(_analysis, keys);
}

void SADataSource::_scriptChanged()
{
    // _script is the script of the last build, so a signal naming the same script is ignored.
    if (_uiState && _uiState->script() != _script)
        rebuild(_analysis, _visibleKeys);
}

bool SADataSource::keepsItsScript(const QString& attributeKey)
{
    // Rows with these keys show their stored text untransliterated, in _cells as well as _stored.
    return attributeKey == u"hindi_meaning" || attributeKey == u"english_meaning";
}

void SADataSource::_opacityChanged()
{
    // Only the word cells' backgrounds depend on the opacity.
    if (rowCount() == 0 || columnCount() < 2)
        return;
    // Column 0 is skipped because row labels use fixed colours that ignore the opacity.
    emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1), { Qt::BackgroundRole });
}

void SADataSource::_themeChanged()
{
    // Every cell's background, the row labels' too; nothing else.
    if (rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::BackgroundRole });
}

// Without a UI state the light colours are used.
bool SADataSource::_dark() const { return _uiState && _uiState->darkMode(); }

void SADataSource::rebuild(const AnalysisList& analysis, const QStringList& visibleKeys)
{
    const int rows = int(visibleKeys.size());
    const int columns = int(analysis.size() + 1);
    // When either the old or the new table is empty there are no cells worth keeping, so a full
    // reset is done.
    if (_rows == 0 || rows == 0) {
        beginResetModel();
        _build(analysis, visibleKeys);
        _rows = rows;
        _columns = columns;
        endResetModel();
        emit rebuilt();
        return;
    }
    // A table shown before is refilled: columns and rows are removed or added at the end (the cells
    // kept show the old texts meanwhile, the added ones none), then every cell and heading changes.
    // Views keep their cells for the new texts; a reset would have them made anew.
    if (columns < _columns) {
        // data() still checks _held against the old _analysis and _visibleKeys until _build runs,
        // so cells kept read the old layout and added cells return nothing.
        beginRemoveColumns({}, columns, _columns - 1);
        _columns = columns;
        endRemoveColumns();
    } else if (columns > _columns) {
        beginInsertColumns({}, _columns, columns - 1);
        _columns = columns;
        endInsertColumns();
    }
    if (rows < _rows) {
        beginRemoveRows({}, rows, _rows - 1);
        _rows = rows;
        endRemoveRows();
    } else if (rows > _rows) {
        // Example: going from 3 columns and 5 rows to 2 columns and 7 rows removes column 2,
        // inserts rows 5 and 6, then marks all 7 by 2 cells as changed.
        beginInsertRows({}, _rows, rows - 1);
        _rows = rows;
        endInsertRows();
    }
    _build(analysis, visibleKeys);
    // Passing no role list signals that every role of every cell may have changed.
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    emit rebuilt();
}

bool SADataSource::_held(int row, int column) const
{
    // Checks against the built data rather than _rows and _columns, which differ from it while
    // rebuild runs; column may equal _analysis.size() because column 0 holds the labels.
    return row >= 0 && row < _visibleKeys.size() && column >= 0 && column <= _analysis.size();
}

QString SADataSource::valueText(const JsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull())
        return QString();
    // Numbers, booleans, arrays and objects are shown as their JSON text.
    return value.toJsonText();
}

QString SADataSource::headingOf(const JsonValue& word)
{
    const JsonValue text = word.value(QStringLiteral("word"));
    return text.isNull() ? noWord : valueText(text);
}

QString SADataSource::colorTextOfKey(const QString& columnKey)
{
    // Example: the key "#ff8800#3" splits into "", "ff8800" and "3", giving "ff8800"; "red#3" has
    // only two pieces and gives an empty text.
    const QList<QStringView> pieces = QStringView(columnKey).split(u'#');
    return pieces.size() >= 3 ? pieces[1].toString() : QString();
}

void SADataSource::_build(const AnalysisList& analysis, const QStringList& visibleKeys)
{
    _analysis = analysis;
    _visibleKeys = visibleKeys;
    _script = _uiState ? _uiState->script() : QString();
    TransliterationEngine& engine = TransliterationEngine::instance();
    const qsizetype columns = analysis.size() + 1;

    _columnKeys.clear();
    _headings.clear();
    _colors.assign(size_t(columns), ColumnColor {});
    _columnKeys.reserve(columns);
    _headings.reserve(columns);
    _columnKeys << rowLabelKey;
    _headings << wordHeading;
    for (qsizetype position = 0; position < analysis.size(); ++position) {
        const JsonValue& word = analysis[position];
        // Appending the position keeps keys unique when two words share a colour.
        const QString key = valueText(word.value(QStringLiteral("bgcolor"))) + u'#' + QString::number(position);
        _columnKeys << key;
        _headings << engine.convert(headingOf(word), _script);
        ColumnColor& color = _colors[size_t(position + 1)];
        // darkShare is computed only for a colour that read accepted; data() shows an unreadable
        // one as transparent.
        color.readable = read(colorTextOfKey(key), &color.rgb);
        if (color.readable)
            color.darkShare = WordShade::fullShare(color.rgb);
    }

    _cells.clear();
    _stored.clear();
    // Each row holds its attribute key as the label cell, then one cell per word. Example: with 2
    // words, row 1 column 2 is at index 1 × 3 + 2 = 5.
    _cells.reserve(size_t(visibleKeys.size() * columns));
    _stored.reserve(size_t(visibleKeys.size() * columns));
    _linkRow = -1;
    for (qsizetype row = 0; row < visibleKeys.size(); ++row) {
        const QString& attribute = visibleKeys[row];
        // Only the first row with linkRowKey becomes the link row; later duplicates are plain
        // rows.
        if (attribute == linkRowKey && _linkRow < 0)
            _linkRow = int(row);
        const bool converted = !keepsItsScript(attribute);
        _cells.push_back(attribute);
        _stored.push_back(attribute);
        for (const JsonValue& word : analysis) {
            // The raw value is kept for link checks and lookup words, and the display copy is
            // converted from it.
            _stored.push_back(valueText(word.value(attribute)));
            _cells.push_back(converted ? engine.convert(_stored.back(), _script) : _stored.back());
        }
    }
    _measure();
}

void SADataSource::_measure()
{
    // Widths are measured when first asked for: a table shows a few of its columns at first, and
    // shaping the text of every cell of a long verse would hold up its first frame.
    _widths.assign(size_t(_analysis.size() + 1), unmeasured);
}

double SADataSource::_measureColumn(int column) const
{
    // columnWidth caches this fallback like any other width, so it stays until the next build even
    // if a GUI application appears later.
    if (!ColumnSizer::available())
        return ColumnSizer::unmeasuredWidth;
    ColumnSizer& sizer = ColumnSizer::shared();
    if (column == 0)
        return sizer._calculateMaxTextWidth(_visibleKeys, _headings[0]);
    QStringList texts;
    texts.reserve(_visibleKeys.size());
    for (int row = 0; row < int(_visibleKeys.size()); ++row)
        texts << _value(row, column);
    const double width = sizer._calculateMaxTextWidth(texts, _headings[column]);
    return std::clamp(width, ColumnSizer::minWordWidth, ColumnSizer::maxWidth);
}

int SADataSource::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _rows; }

int SADataSource::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _columns; }

QString SADataSource::_value(int row, int column) const
{
    // Does no bounds check; callers must pass a cell that _held accepts.
    return _cells[size_t(row) * size_t(_analysis.size() + 1) + size_t(column)];
}

QString SADataSource::cellValue(int row, int column) const
{
    if (!_held(row, column))
        return {};
    return _value(row, column);
}

QString SADataSource::storedValue(int row, int column) const
{
    if (!_held(row, column))
        return {};
    return _stored[size_t(row) * size_t(_analysis.size() + 1) + size_t(column)];
}

double SADataSource::opacity() const { return _uiState ? _uiState->tableColorOpacity() : 0.5; }

QColor SADataSource::_hexToColor(const QString& colorText) const { return _hexToColor(colorText, opacity()); }

QColor SADataSource::_hexToColor(const QString& colorText, double opacity) { return WordColour::at(colorText, opacity); }

QVariant SADataSource::data(const QModelIndex& index, int role) const
{
    // checkIndex tests the index against rowCount and columnCount, and _held tests it against the
    // data actually built; both can differ during a rebuild.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !_held(index.row(), index.column()))
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool isLabel = column == 0;
    switch (role) {
    case Qt::DisplayRole:
        return _value(row, column);
    case ColumnKeyRole:
        return _columnKeys[column];
    case IsRowLabelRole:
        return isLabel;
    case Qt::BackgroundRole: {
        const bool dark = _dark();
        if (isLabel)
            return QColor::fromRgba(dark ? WordShade::darkRowLabel : rowLabelBackground);
        const ColumnColor& color = _colors[size_t(column)];
        if (!color.readable)
            return QColor(Qt::transparent);
        if (dark)
            return WordShade::darkFill(color.rgb, alphaOf(opacity()) / 255.0, color.darkShare);
        QColor result(color.rgb);
        result.setAlpha(alphaOf(opacity()));
        return result;
    }
    case IsLinkRole:
        // A "-" in the link row marks a word with no link.
        return !isLabel && row == _linkRow && storedValue(row, column) != u"-";
    case LinkHeadRole:
    case LinkRestRole:
    case LookupWordRole: {
        if (isLabel || row != _linkRow)
            return QString();
        const QString stored = storedValue(row, column);
        if (stored == u"-")
            return QString();
        if (role == LookupWordRole) {
            const qsizetype brace = stored.indexOf(u'{');
            // Example: a stored "abc{x}" gives "abc", and a value with no brace is returned whole.
            return brace < 0 ? stored : stored.left(brace);
        }
        // Head and rest come from the displayed, possibly transliterated value, while the lookup
        // word comes from the stored one; "-" is checked on both.
        const QString value = _value(row, column);
        if (value == u"-")
            return QString();
        const qsizetype brace = value.indexOf(u'{');
        const QString head = brace < 0 ? value : value.left(brace);
        if (role == LinkHeadRole)
            return head;
        // The head is a prefix of the value, so its first occurrence is at the start.
        return value.mid(head.size());
    }
    case ColumnWidthRole:
        return columnWidth(column);
    case HeadingRole:
        return _headings[column];
    default:
        return {};
    }
}

QVariant SADataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Vertical headers give only DisplayRole, which is the attribute key.
        if (section < 0 || section >= _visibleKeys.size() || role != Qt::DisplayRole)
            return {};
        return _visibleKeys[section];
    }
    // Section 0 is the row-label column, so sections up to _analysis.size() are valid.
    if (section < 0 || section > _analysis.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case HeadingRole:
        return _headings[section];
    case ColumnKeyRole:
        return _columnKeys[section];
    case IsRowLabelRole:
        return section == 0;
    case ColumnWidthRole:
        return columnWidth(section);
    default:
        return {};
    }
}

QHash<int, QByteArray> SADataSource::roleNames() const
{
    // These are the names under which QML delegates read the roles.
    return {
        { Qt::DisplayRole, "display" },
        { Qt::BackgroundRole, "background" },
        { ColumnKeyRole, "columnKey" },
        { IsRowLabelRole, "isRowLabel" },
        { IsLinkRole, "isLink" },
        { LinkHeadRole, "linkHead" },
        { LinkRestRole, "linkRest" },
        { ColumnWidthRole, "columnWidth" },
        { HeadingRole, "heading" },
        { LookupWordRole, "lookupWord" },
    };
}

double SADataSource::columnWidth(int column) const
{
    // Out-of-range columns, including those inserted ahead of _build during a rebuild, get the
    // fallback without caching it.
    if (column < 0 || size_t(column) >= _widths.size())
        return ColumnSizer::unmeasuredWidth;
    double& width = _widths[size_t(column)];
    // Each column is measured at most once per build, on its first request.
    if (width == unmeasured)
        width = _measureColumn(column);
    return width;
}

QList<double> SADataSource::columnWidthValues() const
{
    QList<double> widths;
    // This measures every column not yet measured, so it gives up the lazy measuring.
    widths.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column)
        widths << columnWidth(column);
    return widths;
}

QString SADataSource::columnKey(int column) const
{
    return column >= 0 && column < _columnKeys.size() ? _columnKeys[column] : QString();
}

QString SADataSource::headingText(int column) const
{
    return column >= 0 && column < _headings.size() ? _headings[column] : QString();
}

QVariantList SADataSource::columnWidthList() const
{
    // Converts the widths into a QVariantList.
    QVariantList widths;
    for (const double width : columnWidthValues())
        widths << width;
    return widths;
}

double SADataSource::totalWidth() const
{
    // Asking for the total width forces every column to be measured.
    const QList<double> widths = columnWidthValues();
    return std::accumulate(widths.cbegin(), widths.cend(), 0.0);
}
