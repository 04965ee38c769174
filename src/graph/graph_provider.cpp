/*
 * Keeps the sentence graph and its layout in step with the analysis holder and the chosen script,
 * and holds the selected word. The constructor subscribes to the holder, _followAnalysis filters
 * its announcements down to ends of loads and real changes, and both setAnalysis and setScript go
 * through _rebuild, which derives the graph, converts its texts and lays it out. Lookups by word
 * go from word position to node through the graph, then to the node's box in the layout.
 */
#include "graph_provider.h"

#include "graph/graph_svg_writer.h"
#include "graph/graph_text_measure.h"
#include "script/transliteration_engine.h"
#include "state/analysis_provider.h"
#include <QGuiApplication>

namespace {
// A function-local static, so the slot exists before any installFinder call, whatever the order of
// static setup.
std::function<GraphProvider*()>& finderSlot()
{
    static std::function<GraphProvider*()> finder;
    return finder;
}
}

GraphProvider* GraphProvider::found() { return finderSlot() ? finderSlot()() : nullptr; }

void GraphProvider::installFinder(std::function<GraphProvider*()> finder) { finderSlot() = std::move(finder); }

GraphProvider::GraphProvider(AnalysisProvider* analysis, QObject* parent)
    : QObject(parent)
    , _analysisProvider(analysis)
{
    if (!analysis)
        return;
    connect(analysis, &AnalysisProvider::changed, this, &GraphProvider::_followAnalysis);
    // A list already present is laid out at once, without announcing; the selection stays at -1.
    if (analysis->analysis())
        _rebuild(*analysis->analysis());
}

// Every analysis load announces twice (start and end) and so does every dictionary lookup; the
// graph is made anew when a load ends, and otherwise only if the list itself changed.
void GraphProvider::_followAnalysis()
{
    if (!_analysisProvider)
        return;
    // A load that is still running only records that one was seen; the list is read once loading
    // stops.
    if (_analysisProvider->isLoading()) {
        _sawLoading = true;
        return;
    }
    const AnalysisList current = _analysisProvider->analysis().value_or(AnalysisList());
    // Reads and clears the flag in one step, so a later announcement without a load rebuilds only
    // for a different list.
    const bool loadEnded = std::exchange(_sawLoading, false);
    if (!loadEnded && current == _source)
        return;
    setAnalysis(current);
}

void GraphProvider::setAnalysis(const AnalysisList& analysis)
{
    _rebuild(analysis);
    // The new graph's word positions need not match the old ones, so the selection is dropped.
    _selectedWord = -1;
    emit changed();
}

void GraphProvider::_rebuild(const AnalysisList& analysis)
{
    _source = analysis;
    _graph = SentenceGraph::fromAnalysis(analysis);
    const ScriptScheme* scheme = ScriptScheme::find(_script);
    // A scheme key that is not found, or the AsStored route, leaves the texts as derived.
    if (scheme && scheme->route != ScriptScheme::Route::AsStored) {
        TransliterationEngine& engine = TransliterationEngine::instance();
        _graph.convertTexts([&](const QString& text) { return engine.convert(text, *scheme); });
    }
    // Text is measured in the fonts it is drawn in, which needs the GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        GraphTextMeasure measure;
        _layout = GraphLayout::compute(_graph, measure);
    } else {
        // With no GUI application the layout has no boxes, so wordRect returns an empty rectangle
        // and the view paints nothing.
        _layout = GraphLayout();
    }
}

void GraphProvider::setScript(const QString& script)
{
    if (script == _script)
        return;
    _script = script;
    // The selection is kept: a script change converts texts but keeps the same words in the same
    // places.
    _rebuild(_source);
    emit changed();
}

void GraphProvider::setSelectedWord(int word)
{
    // Out-of-range positions become -1 first, so moving from one invalid value to another emits
    // nothing.
    if (word < 0 || word >= wordCount())
        word = -1;
    if (word == _selectedWord)
        return;
    _selectedWord = word;
    emit changed();
}

int GraphProvider::wordAt(double x, double y) const
{
    const int node = _layout.nodeAt(QPointF(x, y));
    // A node's index need not equal its word's position, so the node's own word field is returned.
    return node >= 0 ? _graph.nodes()[node].word : -1;
}

QRectF GraphProvider::wordRect(int word) const
{
    const int node = _graph.nodeOfWord(word);
    // The size check covers a layout left empty without a GUI application.
    return node >= 0 && node < _layout.nodes().size() ? _layout.nodes()[node] : QRectF();
}

QString GraphProvider::wordDetails(int word) const
{
    const int node = _graph.nodeOfWord(word);
    if (node < 0)
        return QString();
    const SentenceGraph::Node& shown = _graph.nodes()[node];
    QStringList lines;
    // Empty fields show as "-", so the first line is always the analysis in context and the second
    // the meaning; problem lines follow.
    lines << (shown.morphInContext.isEmpty() ? QStringLiteral("-") : shown.morphInContext);
    lines << (shown.englishMeaning.isEmpty() ? QStringLiteral("-") : shown.englishMeaning);
    lines << SentenceGraph::problemTexts(shown.problems);
    return lines.join(u'\n');
}

QString GraphProvider::svgText(double colorStrength) const
{
    return GraphSvgWriter::write(_graph, _layout, colorStrength);
}
