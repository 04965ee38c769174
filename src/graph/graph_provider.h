#pragma once

#include "content/shloka_collection.h"
#include "graph/graph_layout.h"
#include "graph/sentence_graph.h"
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AnalysisProvider;

// Holds the sentence graph of the chosen verse, derived from the analysis holder's list whenever
// an analysis load ends, and the word the reader has selected, which the table, the word strip and
// the graph all read and write. changed() is the one announcement: after a new graph (which also
// clears the selection) and after the selection moves.
//
// Words are named by their position in the analysis list (the table's column minus one, the
// strip's chip index); coordinates are the graph's own, from its top-left corner.
class GraphProvider : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(int selectedWord READ selectedWord WRITE setSelectedWord NOTIFY changed)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY changed)
    Q_PROPERTY(bool hasRelations READ hasRelations NOTIFY changed)
    Q_PROPERTY(double graphWidth READ graphWidth NOTIFY changed)
    Q_PROPERTY(double graphHeight READ graphHeight NOTIFY changed)

public:
    explicit GraphProvider(AnalysisProvider* analysis = nullptr, QObject* parent = nullptr);

    // The holder the views use, found through the finder the wiring installs (nullptr without one).
    static GraphProvider* found();
    static void installFinder(std::function<GraphProvider*()> finder);

    // The script the words and relations are drawn in (a scheme key); a change re-lays the graph
    // out and announces, keeping the selection.
    void setScript(const QString& script);
    QString script() const { return _script; }

    // Derives the graph from this list now (a new graph, no selection), and announces.
    void setAnalysis(const AnalysisList& analysis);

    const SentenceGraph& graph() const { return _graph; }
    const GraphLayout& layout() const { return _layout; }
    int selectedWord() const { return _selectedWord; }
    // -1 clears the selection; a position outside the list clears it too.
    void setSelectedWord(int word);
    int wordCount() const { return int(_graph.nodes().size()); }
    bool hasRelations() const { return _graph.hasRelations(); }
    double graphWidth() const { return _layout.width(); }
    double graphHeight() const { return _layout.height(); }

    Q_INVOKABLE int wordAt(double x, double y) const; // -1 where no word is drawn
    Q_INVOKABLE QRectF wordRect(int word) const; // empty for an unknown word
    // What hovering a word shows: its analysis in context and its meaning, then any problem.
    Q_INVOKABLE QString wordDetails(int word) const;
    Q_INVOKABLE QString svgText(double colorStrength) const;

signals:
    void changed();

private:
    void _followAnalysis();
    void _rebuild(const AnalysisList& analysis);

    QPointer<AnalysisProvider> _analysisProvider;
    AnalysisList _source;
    SentenceGraph _graph;
    GraphLayout _layout;
    int _selectedWord = -1;
    QString _script;
    bool _sawLoading = false;
};
