#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "graph/graph_provider.h"

// Saves the sentence graph as an SVG file, with the same save-dialog rules as the workbook: the
// dialog may hand back a file: URL, a plain absolute path or a bare typed name (taken inside the
// dialog's folder, given ".svg" when it has no extension), and the view asks before replacing.
//
//   GraphExporter { id: exporter; provider: GraphProvider }
//   exporter.createFileName(book, part, section, chapter, slokano)  // on every drawing
//   saveDialog.selectedFile = exporter.suggestedFileUrl(saveDialog.currentFolder)
//   if (!exporter.exportTo(dialog.selectedFile, dialog.currentFolder, strength)) show(exporter.errorText)
class GraphExporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GraphProvider* provider READ provider WRITE setProvider NOTIFY providerChanged)
    // The location name made safe as a file name, with ".svg"; "sentence_graph.svg" before one.
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultChanged) // "" after a success
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY resultChanged) // "" before one or after a failure

public:
    explicit GraphExporter(QObject* parent = nullptr);

    GraphProvider* provider() const { return _provider; }
    void setProvider(GraphProvider* provider);
    QString suggestedFileName() const;
    QString errorText() const { return _errorText; }
    QString savedPath() const { return _savedPath; }

    Q_INVOKABLE QString createFileName(const QString& book, const QString& part, const QString& section,
        const QString& chapter, const QString& slokano);
    Q_INVOKABLE bool exportTo(const QUrl& fileUrl, const QUrl& folder, double colorStrength);
    Q_INVOKABLE static QString localPathOf(const QUrl& fileUrl, const QUrl& folder = QUrl());
    Q_INVOKABLE static bool fileExists(const QUrl& fileUrl, const QUrl& folder = QUrl());
    Q_INVOKABLE QUrl suggestedFileUrl(const QUrl& folder) const;
    Q_INVOKABLE static QUrl saveFolder();
    bool exportToPath(const QString& path, double colorStrength);

signals:
    void providerChanged();
    void fileNameChanged();
    void resultChanged();

private:
    void _finish(const QString& error, const QString& savedPath);

    QPointer<GraphProvider> _provider;
    QString _fileName;
    QString _errorText;
    QString _savedPath;
};
