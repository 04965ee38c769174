#pragma once

#include "content/shloka_collection.h"
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

class AnalysisProvider;
class UIStateProvider;

// The row source of the word-analysis table: the analysis of one verse, transposed.
//
// Rows: one per visible attribute key (in UIStateProvider::visibleColumns order at the moment the
// rows are built). Columns: the label column ("rowLabel", holding the attribute key), then one
// column per word in analysis order, keyed "<bgcolor>#<position>". A cell's value is the word's
// value for the row's key: a JSON string as it stands, "" for an absent key or null, and the
// compact JSON text of any other JSON value (numbers, booleans, arrays, objects).
//
// The rows never change once built. Each rebuild (resetFrom / rebuild) is one model reset of the
// same object, which stands for "a new source" and is cheaper for the grid than a new object.
// A rebuild also re-measures every column. A source that follows the holders rebuilds only when
// the analysis list or the visible rows change; an opacity change is one dataChanged() of the
// background role over the word cells; nothing else the holders announce touches the table.
//
// Use from QML (TableView + HorizontalHeaderView):
//   SADataSource { id: source }
//   Component.onCompleted: source.follow(AnalysisProvider, UIStateProvider)
//   TableView { model: source; columnWidthProvider: c => source.columnWidth(c)
//               delegate: ... model.display, model.columnKey, model.isRowLabel, model.background,
//                         model.isLink, model.linkHead, model.linkRest }
//   HorizontalHeaderView { syncView: table
//               delegate: ... model.display (heading text), model.isRowLabel, model.columnWidth }
// Connect rebuilt() to TableView.forceLayout() if the widths must be re-read without a reset.
//
// Texts are shown in the UI state's script: the word headings and the cells of every attribute row
// but the Hindi and English meanings. cellValue(), headingText() and the workbook give the shown
// text; the stored text stays in analysis(), storedValue() and lookupWord. A script change is one
// rebuild (the widths follow the shown text).
//
// Colours are computed at every data() call from the UIStateProvider's current
// tableColorOpacity and darkMode, so a redraw after an opacity or theme change shows the new
// colours. In dark mode a word cell is its colour mixed into the dark surface (WordShade), opaque.
class SADataSource : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int wordCount READ wordCount NOTIFY rebuilt)
    Q_PROPERTY(QStringList visibleKeys READ visibleKeys NOTIFY rebuilt)
    // Widths in logical pixels, one per column, label column first.
    Q_PROPERTY(QVariantList columnWidths READ columnWidthList NOTIFY rebuilt)
    Q_PROPERTY(double totalWidth READ totalWidth NOTIFY rebuilt)

public:
    enum Role {
        ColumnKeyRole = Qt::UserRole + 1, // "columnKey": the cell's column key
        IsRowLabelRole, // "isRowLabel": the label column (bold, left aligned, grey)
        IsLinkRole, // "isLink": a "morph_in_context" cell whose value is not "-"
        LinkHeadRole, // "linkHead": the text before the first "{" (the whole value without one)
        LinkRestRole, // "linkRest": the value with the first occurrence of the head removed
        ColumnWidthRole, // "columnWidth": also answered by headerData
        HeadingRole, // "heading": the column's heading text
        LookupWordRole, // "lookupWord": linkHead as stored (in Devanagari), for the dictionary
    };
    Q_ENUM(Role)
    // Qt::DisplayRole is "display" (the value text) and Qt::BackgroundRole is "background" (QColor).

    static constexpr QRgb rowLabelBackground = 0xFFEEEEEE; // WordShade::darkRowLabel in dark mode
    static inline const QString rowLabelKey = QStringLiteral("rowLabel");
    static inline const QString linkRowKey = QStringLiteral("morph_in_context");

    explicit SADataSource(QObject* parent = nullptr);
    // A source over the given list and keys; uiState gives the opacity (0.5 while it is null).
    SADataSource(const AnalysisList& analysis, const QStringList& visibleKeys, UIStateProvider* uiState,
        QObject* parent = nullptr);

    // Rebuilds from the holders: their current analysis ([] when none) and visibleColumns.
    // Also keeps uiState for the colours. Null holders count as no analysis / no visible key.
    Q_INVOKABLE void resetFrom(AnalysisProvider* analysisProvider, UIStateProvider* uiState);
    // resetFrom now; then again whenever the analysis holder replaces its list or the visible
    // attribute keys change, and a background-only dataChanged() whenever the opacity or the theme
    // changes.
    // A second call replaces the earlier connections.
    Q_INVOKABLE void follow(AnalysisProvider* analysisProvider, UIStateProvider* uiState);
    // Rebuilds from the given list and keys (one model reset, then rebuilt()).
    void rebuild(const AnalysisList& analysis, const QStringList& visibleKeys);
    void setUiState(UIStateProvider* uiState);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE double columnWidth(int column) const; // unmeasured width for a column out of range
    Q_INVOKABLE QString columnKey(int column) const; // "" out of range
    Q_INVOKABLE QString headingText(int column) const; // "Word", the word, or "(no word)"
    Q_INVOKABLE QString cellValue(int row, int column) const; // as shown
    QString storedValue(int row, int column) const; // as in the analysis ("" out of range)
    QString script() const { return _script; }
    // Rows whose cells are not Sanskrit and keep their text in every script.
    static bool keepsItsScript(const QString& attributeKey);

    int wordCount() const { return int(_analysis.size()); }
    const AnalysisList& analysis() const { return _analysis; }
    const QStringList& visibleKeys() const { return _visibleKeys; }
    const QStringList& columnKeys() const { return _columnKeys; }
    QList<double> columnWidthValues() const; // every column measured
    QVariantList columnWidthList() const;
    double totalWidth() const;
    double opacity() const;

    // The background of a word cell whose colour text is given, at the current opacity.
    QColor _hexToColor(const QString& colorText) const;
    // "" -> transparent. Otherwise every "#" is removed and the rest read as a hexadecimal number
    // whose lowest 24 bits give RGB (so eight digits give the colour of their last six); alpha is
    // opacity * 255 rounded half away from zero (opacity clamped to 0..1, NaN as 0). Text that is
    // not hexadecimal after removing "#" cannot be read and gives transparent (no background).
    static QColor _hexToColor(const QString& colorText, double opacity);
    // The colour text of a word column: the second piece of its key split at "#" when the key has
    // three pieces or more, else "". So a "bgcolor" without "#" draws no background, instead of
    // reading the position digits as a colour.
    static QString colorTextOfKey(const QString& columnKey);
    // A JSON value as cell text: a string as is, "" for null/absent, else its JSON text.
    static QString valueText(const JsonValue& value);
    static QString headingOf(const JsonValue& word); // the "word" value, or "(no word)"

signals:
    void rebuilt();

private:
    struct ColumnColor {
        bool readable = false;
        QRgb rgb = 0;
        double darkShare = 0; // WordShade::fullShare of rgb
    };
    void _build(const AnalysisList& analysis, const QStringList& visibleKeys);
    void _opacityChanged();
    void _themeChanged();
    bool _dark() const;
    void _visibleKeysChanged();
    void _measure(); // forgets the widths; each is measured when first asked for
    double _measureColumn(int column) const;
    QString _value(int row, int column) const;
    // Whether the cell is in the lists held (a view may ask about a column being added or removed).
    bool _held(int row, int column) const;
    void _scriptChanged();

    AnalysisList _analysis;
    QStringList _visibleKeys;
    QStringList _columnKeys;
    QStringList _headings;
    std::vector<ColumnColor> _colors; // one per column; index 0 (label column) unused
    std::vector<QString> _cells; // row-major, _visibleKeys.size() x (_analysis.size() + 1), as shown
    std::vector<QString> _stored; // the same cells as in the analysis
    QString _script;
    int _linkRow = -1;
    int _rows = 0; // the rows and columns announced to views
    int _columns = 0;
    static constexpr double unmeasured = -1;
    mutable std::vector<double> _widths; // unmeasured until asked for
    QPointer<UIStateProvider> _uiState;
    QPointer<AnalysisProvider> _followAnalysis;
    QList<QMetaObject::Connection> _follows;
};
