/*
 * Turns the save dialog's answer into a local path and writes the workbook of the current
 * SADataSource there, keeping errorText and savedPath as the outcome of the last attempt for QML.
 * createXLSXFileName stores the name built from the location, suggestedFileName makes it fit for
 * the file system, and saveFolder and suggestedFileUrl give the dialog its starting place.
 * exportTo resolves the URL with localPathOf and hands the path to exportToPath, which builds the
 * bytes through WorkbookExporter before it touches the target file.
 */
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
    // fileNameChanged is emitted only for a new name, so calling this on every drawing with an
    // unchanged location stays silent.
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

void TableExporter::_setSavedPath(const QString& path)
{
    if (_savedPath == path)
        return;
    _savedPath = path;
    emit savedPathChanged();
}

QString TableExporter::localPathOf(const QUrl& fileUrl, const QUrl& folder, const QString& extension)
{
    QString path;
    // A file: URL gives its local path directly, a URL without a scheme is read as a typed path,
    // and any other scheme returns an empty path.
    if (fileUrl.isLocalFile()) {
        path = fileUrl.toLocalFile();
    } else if (fileUrl.scheme().isEmpty()) {
        // A plain path or a typed name: put back what URL parsing split off ("#", "?").
        path = fileUrl.path(QUrl::FullyDecoded);
        if (fileUrl.hasQuery())
            path += u'?' + fileUrl.query(QUrl::FullyDecoded);
        if (fileUrl.hasFragment())
            path += u'#' + fileUrl.fragment(QUrl::FullyDecoded);
    } else {
        return {};
    }
    if (path.isEmpty())
        return {};
    // A name typed into the dialog comes back after the dialog's folder and a "/": a typed absolute
    // path ("/tmp/x.xlsx") or one in the home folder ("~/x.xlsx") is saved where it says.
    if (folder.isLocalFile()) {
        const QString prefix = folder.path(QUrl::FullyDecoded) + u'/'; // as the dialog joins them
        if (path.startsWith(prefix)) {
            const QString typed = path.mid(prefix.size());
            if (typed.startsWith(u'/') || typed == u'~' || typed.startsWith(QStringLiteral("~/")))
                path = typed;
        }
    }
    // A ~ counts only at the start: ~/a.xlsx becomes the home folder followed by /a.xlsx.
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    // A bare name such as report is placed in the dialog's folder, or in saveFolder when that
    // folder is not local.
    if (QDir::isRelativePath(path)) {
        const QString base = folder.isLocalFile() ? folder.toLocalFile() : saveFolder().toLocalFile();
        path = QDir(base).filePath(path);
    }
    path = QDir::cleanPath(path);
    // Only a missing suffix gets the extension: report becomes report.xlsx, while report.txt keeps
    // its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    return path;
}

bool TableExporter::fileExists(const QUrl& fileUrl, const QUrl& folder)
{
    const QString path = localPathOf(fileUrl, folder);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QUrl TableExporter::suggestedFileUrl(const QUrl& folder) const
{
    const QString base = folder.isLocalFile() ? folder.toLocalFile() : saveFolder().toLocalFile();
    return QUrl::fromLocalFile(QDir(base).filePath(suggestedFileName()));
}

bool TableExporter::exportTo(const QUrl& fileUrl, const QUrl& folder)
{
    const QString path = localPathOf(fileUrl, folder);
    if (path.isEmpty()) {
        _setSavedPath(QString());
        _setError(QStringLiteral("the workbook can only be saved to a file on this computer."));
        return false;
    }
    return exportToPath(path);
}

bool TableExporter::exportToPath(const QString& path)
{
    // savedPath is cleared first, so a failed export never leaves the path of an earlier export
    // showing.
    _setSavedPath(QString());
    // No source means the grid is not shown; the error is cleared so that the view shows no
    // message.
    if (!_source) {
        _setError(QString());
        return false;
    }
    QString error;
    // The whole workbook is built before the target is checked; an empty result without a message
    // still gets a general one.
    const QByteArray bytes = WorkbookExporter::toBytes(WorkbookExporter::tableOf(*_source), &error);
    if (bytes.isEmpty()) {
        _setError(error.isEmpty() ? QStringLiteral("the workbook could not be built.") : error);
        return false;
    }
    const QFileInfo target(path);
    if (!target.dir().exists()) {
        _setError(QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())));
        return false;
    }
    if (target.isDir()) {
        _setError(QStringLiteral("%1 is a folder.").arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        _setError(file.errorString());
        return false;
    }
    _setError(QString());
    _setSavedPath(QDir::toNativeSeparators(target.absoluteFilePath()));
    return true;
}

QUrl TableExporter::saveFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Downloads is used only when the platform names one and it exists as a folder.
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return QUrl::fromLocalFile(downloads);
    return QUrl::fromLocalFile(QDir::homePath());
}
