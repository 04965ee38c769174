#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class SADataSource;

// The table's export for QML: builds the file name from the current location and writes the
// workbook of its source's current rows and columns to the file the user chose.
//
//   TableExporter { id: exporter; source: tableSource }
//   // on every drawing while nothing loads:
//   exporter.createXLSXFileName(CurrentLocation.currentBook, CurrentLocation.currentPart,
//       CurrentLocation.currentSection, CurrentLocation.currentChapter, CurrentLocation.currentSlokaNo)
//   // the download button: a save dialog proposing exporter.suggestedFileName, then
//   if (!exporter.exportTo(dialog.selectedFile)) show(exporter.errorText)   // when errorText != ""
//
// exportTo returns false with an empty errorText when there is nothing to export (no source: the
// grid is not shown), and false with a message when the workbook could not be built or written.
class TableExporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SADataSource* source READ source WRITE setSource NOTIFY sourceChanged)
    // The name last built by createXLSXFileName ("" before the first one).
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    // fileName made safe as a file name, with ".xlsx"; "analysis_table.xlsx" before any name is built.
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY fileNameChanged)
    // Why the last export failed, in plain words ("" after a success).
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The local path the last successful export wrote ("" before one, or after a failure).
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY savedPathChanged)

public:
    explicit TableExporter(QObject* parent = nullptr);

    SADataSource* source() const { return _source; }
    void setSource(SADataSource* source);
    QString fileName() const { return _fileName; }
    QString suggestedFileName() const;
    QString errorText() const { return _errorText; }
    QString savedPath() const { return _savedPath; }

    Q_INVOKABLE QString createXLSXFileName(const QString& book, const QString& part, const QString& section,
        const QString& chapter, const QString& slokano);
    // Writes the workbook to the file the save dialog chose (replacing the file only once the whole
    // workbook is written). The dialog may hand back a file: URL, a plain absolute path, or a bare
    // typed name; a name without a folder is taken inside `folder`, a name without an extension
    // gets ".xlsx".
    Q_INVOKABLE bool exportTo(const QUrl& fileUrl, const QUrl& folder = QUrl());
    // The local path that exportTo would write for the same arguments ("" when it is not a local file).
    // A name without an extension gets `extension` (the graph's save dialog passes ".svg").
    Q_INVOKABLE static QString localPathOf(
        const QUrl& fileUrl, const QUrl& folder = QUrl(), const QString& extension = QStringLiteral(".xlsx"));
    // Whether that path already names a file (the view asks before replacing it).
    Q_INVOKABLE static bool fileExists(const QUrl& fileUrl, const QUrl& folder = QUrl());
    // The file URL the save dialog proposes: suggestedFileName inside `folder`, properly encoded.
    Q_INVOKABLE QUrl suggestedFileUrl(const QUrl& folder) const;
    // Where the save dialog opens: the Downloads folder, or the home folder when there is none.
    Q_INVOKABLE static QUrl saveFolder();
    bool exportToPath(const QString& path);

signals:
    void sourceChanged();
    void fileNameChanged();
    void errorTextChanged();
    void savedPathChanged();

private:
    void _setError(const QString& text);
    void _setSavedPath(const QString& path);

    QPointer<SADataSource> _source;
    QString _fileName;
    QString _errorText;
    QString _savedPath;
};
