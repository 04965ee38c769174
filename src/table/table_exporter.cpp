#include "table_exporter.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "sa_data_source.h"
#include "workbook_exporter.h"
#include <QSaveFile>

TableExporter::TableExporter(QObject* parent)
    : QObject(parent)
{
}

void TableExporter::setSource(SADataSource* source)
{
    if (_source == source)
        return;
    _source = source;
    emit sourceChanged();
}

QString TableExporter::suggestedFileName() const
{
    const QString name = _fileName.isEmpty() ? QStringLiteral("analysis_table") : _fileName;
    return WorkbookExporter::safeFileName(name) + QStringLiteral(".xlsx");
}

QString TableExporter::createXLSXFileName(
    const QString& book, const QString& part, const QString& section, const QString& chapter, const QString& slokano)
{
    const QString name = WorkbookExporter::createXLSXFileName(book, part, section, chapter, slokano);
    if (name != _fileName) {
        _fileName = name;
        emit fileNameChanged();
    }
    return _fileName;
}

void TableExporter::_setError(const QString& text)
{
    if (_errorText == text)
        return;
    _errorText = text;
    emit errorTextChanged();
}

bool TableExporter::exportTo(const QUrl& fileUrl)
{
    if (!fileUrl.isLocalFile()) {
        _setError(QStringLiteral("The workbook can only be saved to a local file."));
        return false;
    }
    return exportToPath(fileUrl.toLocalFile());
}

bool TableExporter::exportToPath(const QString& path)
{
    if (!_source) {
        _setError(QString());
        return false;
    }
    QString error;
    const QByteArray bytes = WorkbookExporter::toBytes(WorkbookExporter::tableOf(*_source), &error);
    if (bytes.isEmpty()) {
        _setError(error.isEmpty() ? QStringLiteral("The workbook could not be built.") : error);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        _setError(QStringLiteral("The workbook could not be saved: %1").arg(file.errorString()));
        return false;
    }
    _setError(QString());
    return true;
}

QUrl TableExporter::saveFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return QUrl::fromLocalFile(downloads);
    return QUrl::fromLocalFile(QDir::homePath());
}
