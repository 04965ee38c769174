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
    // The failure of the last export ("" after a success).
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit TableExporter(QObject* parent = nullptr);

    SADataSource* source() const { return _source; }
    void setSource(SADataSource* source);
    QString fileName() const { return _fileName; }
    QString suggestedFileName() const;
    QString errorText() const { return _errorText; }

    Q_INVOKABLE QString createXLSXFileName(const QString& book, const QString& part, const QString& section,
        const QString& chapter, const QString& slokano);
    // Writes the workbook to a local file URL (replacing the file only once the whole workbook
    // is written).
    Q_INVOKABLE bool exportTo(const QUrl& fileUrl);
    // Where the save dialog opens: the Downloads folder, or the home folder when there is none.
    Q_INVOKABLE static QUrl saveFolder();
    bool exportToPath(const QString& path);

signals:
    void sourceChanged();
    void fileNameChanged();
    void errorTextChanged();

private:
    void _setError(const QString& text);

    QPointer<SADataSource> _source;
    QString _fileName;
    QString _errorText;
};
