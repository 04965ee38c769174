/*
 * Writes the provider's SVG rendering to a local file and reports the outcome through errorText
 * and savedPath. The file name is the workbook's name for the location plus "_graph", and paths
 * from the save dialog are resolved by TableExporter with the ".svg" extension. exportTo resolves
 * the URL and hands over to exportToPath. exportToPath checks the provider, the folder and the
 * target before writing through QSaveFile. Every outcome goes through _finish, which sets the
 * error and path pair together.
 */
#include "graph_exporter.h"

#include "graph/graph_provider.h"
#include "table/sa_data_source.h"
#include "table/table_exporter.h"
#include "table/workbook_exporter.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString svgExtension = QStringLiteral(".svg");
} // namespace

GraphExporter::GraphExporter(QObject* parent)
    : QObject(parent)
{
}

void GraphExporter::setProvider(GraphProvider* provider)
{
    // Setting the same provider again emits nothing.
    if (_provider == provider)
        return;
    _provider = provider;
    emit providerChanged();
}

QString GraphExporter::suggestedFileName() const
{
    const QString name = _fileName.isEmpty() ? QStringLiteral("sentence_graph") : _fileName;
    return WorkbookExporter::safeFileName(name) + svgExtension;
}

QString GraphExporter::createFileName(
    const QString& book, const QString& part, const QString& section, const QString& chapter, const QString& slokano)
{
    const QString name = WorkbookExporter::createXLSXFileName(book, part, section, chapter, slokano) + QStringLiteral("_graph");
    // Calling this on every drawing of the same location emits fileNameChanged only the first
    // time.
    if (name != _fileName) {
        _fileName = name;
        emit fileNameChanged();
    }
    return _fileName;
}

QString GraphExporter::localPathOf(const QUrl& fileUrl, const QUrl& folder)
{
    return TableExporter::localPathOf(fileUrl, folder, svgExtension);
}

bool GraphExporter::fileExists(const QUrl& fileUrl, const QUrl& folder)
{
    const QString path = localPathOf(fileUrl, folder);
    // An empty path means the URL could not be resolved to a local file, and it counts as not
    // existing.
    return !path.isEmpty() && QFileInfo::exists(path);
}

QUrl GraphExporter::suggestedFileUrl(const QUrl& folder) const
{
    // A folder that is not a local file falls back to the default save folder.
    const QString base = folder.isLocalFile() ? folder.toLocalFile() : saveFolder().toLocalFile();
    return QUrl::fromLocalFile(QDir(base).filePath(suggestedFileName()));
}

QUrl GraphExporter::saveFolder() { return TableExporter::saveFolder(); }

void GraphExporter::_finish(const QString& error, const QString& savedPath)
{
    // Repeating the same outcome, such as the same failure twice, emits no resultChanged.
    if (error == _errorText && savedPath == _savedPath)
        return;
    _errorText = error;
    _savedPath = savedPath;
    emit resultChanged();
}

bool GraphExporter::exportTo(const QUrl& fileUrl, const QUrl& folder, double colorStrength)
{
    const QString path = localPathOf(fileUrl, folder);
    if (path.isEmpty()) {
        _finish(QStringLiteral("the graph can only be saved to a file on this computer."), QString());
        return false;
    }
    return exportToPath(path, colorStrength);
}

bool GraphExporter::exportToPath(const QString& path, double colorStrength)
{
    // _provider is a QPointer, so a provider that has been deleted reads as null here and is
    // reported as no graph.
    if (!_provider || _provider->wordCount() == 0) {
        _finish(QStringLiteral("there is no graph to save."), QString());
        return false;
    }
    const QFileInfo target(path);
    // The folder is checked before writing, so the message names the folder instead of relying on
    // QSaveFile's error text.
    if (!target.dir().exists()) {
        _finish(QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())),
            QString());
        return false;
    }
    if (target.isDir()) {
        _finish(QStringLiteral("%1 is a folder.").arg(QDir::toNativeSeparators(target.absoluteFilePath())), QString());
        return false;
    }
    const QByteArray bytes = _provider->svgText(colorStrength).toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        _finish(file.errorString(), QString());
        return false;
    }
    // A success clears the error and stores the absolute path with native separators.
    _finish(QString(), QDir::toNativeSeparators(target.absoluteFilePath()));
    return true;
}
