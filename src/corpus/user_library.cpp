/*
 * Keeps the user's library folder up to date on a worker thread. addTexts imports the sources with
 * CorpusImporter into a hidden .incoming folder, then mergeInto moves each listed book into the
 * library's books folder and rewrites books.json; removeBook runs removeFrom instead. _start
 * resets the shown state and launches one QThread per job, and the job's message comes back
 * through a queued call to _finished, which joins and deletes the thread and emits changed and
 * libraryChanged. Progress and problems also reach the object only through queued calls that check
 * a QPointer first, and both entry points return early while _worker is set, so one job runs at a
 * time.
 */
#include "user_library.h"
#include "corpus_importer.h"
#include "corpus_search_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <stdexcept>

namespace {

// A missing books.json means a new library and gives an empty list, but a file that exists yet
// cannot be opened or is not a JSON array throws, so an unreadable list is never taken for an
// empty one and then written back over.
QJsonArray readBooks(const QString& booksFolder)
{
    QFile file(booksFolder + QStringLiteral("/books.json"));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()).toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw std::runtime_error(QStringLiteral("%1 is not a book list").arg(file.fileName()).toStdString());
    return document.array();
}

// QSaveFile replaces books.json only on commit, so a failed open, a short write or a failed commit
// throws and leaves the old list as it was.
void writeBooks(const QString& booksFolder, const QJsonArray& books)
{
    QDir().mkpath(booksFolder);
    QSaveFile file(booksFolder + QStringLiteral("/books.json"));
    const QByteArray data = QJsonDocument(books).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()).toStdString());
}

} // namespace

UserLibrary::UserLibrary(QString folder, QObject* parent)
    : QObject(parent)
    , _folder(std::move(folder))
{
}

UserLibrary::~UserLibrary()
{
    // Sets the cancel flag and waits, so the worker's job has finished before the object goes; a
    // removal job never reads the flag and is simply waited for.
    if (_worker) {
        if (_cancel)
            _cancel->store(true);
        _worker->wait();
    }
}

QString UserLibrary::defaultFolder()
{
    // A set value is made absolute against the working directory and cleaned; an empty value
    // counts as unset.
    const QString given = qEnvironmentVariable("QUILLORAS_USER_LIBRARY");
    if (!given.isEmpty())
        return QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/library");
}

void UserLibrary::mergeInto(const QString& library, const QString& incoming)
{
    const QString target = CorpusImporter::booksFolderOf(library);
    const QString source = CorpusImporter::booksFolderOf(incoming);
    QJsonArray books = readBooks(target);
    const QJsonArray added = readBooks(source);
    QDir().mkpath(target);
    // Each incoming book drops every listed entry of the same name and its old folder before its
    // own folder is moved in, so a name is listed once, at the end of the list.
    for (const QJsonValue& value : added) {
        const QString name = value.toObject().value(QStringLiteral("book")).toString();
        // Walking backward keeps removeAt from skipping the entry after a removed one.
        for (qsizetype i = books.size() - 1; i >= 0; --i)
            if (books[i].toObject().value(QStringLiteral("book")).toString() == name)
                books.removeAt(i);
        const QString from = source + QLatin1Char('/') + name;
        const QString to = target + QLatin1Char('/') + name;
        QDir(to).removeRecursively();
        // An incoming entry without a folder still replaces the listed one; a failed move throws
        // before books.json is written.
        if (QFileInfo(from).isDir() && !QDir().rename(from, to))
            throw std::runtime_error(QStringLiteral("Cannot move the book %1 into %2").arg(name, target).toStdString());
        books.append(value);
    }
    // The list is written only after every folder has moved, then the incoming library is deleted
    // and the whole target reindexed.
    writeBooks(target, books);
    QDir(incoming).removeRecursively();
    CorpusSearchIndex::build(target);
}

void UserLibrary::removeFrom(const QString& library, const QString& book)
{
    const QString target = CorpusImporter::booksFolderOf(library);
    QJsonArray books = readBooks(target);
    bool found = false;
    for (qsizetype i = books.size() - 1; i >= 0; --i) {
        if (books[i].toObject().value(QStringLiteral("book")).toString() == book) {
            books.removeAt(i);
            found = true;
        }
    }
    if (!found)
        throw std::runtime_error(QStringLiteral("Your library has no book %1").arg(book).toStdString());
    writeBooks(target, books); // the list first: a book whose folder stays behind is no longer listed
    // The folder is deleted only for a plain name: not empty, without '/', and neither '.' nor
    // '..'; otherwise only the list entry goes.
    if (!book.isEmpty() && !book.contains(QLatin1Char('/')) && book != QLatin1String(".") && book != QLatin1String(".."))
        QDir(target + QLatin1Char('/') + book).removeRecursively();
    CorpusSearchIndex::build(target);
}

void UserLibrary::_start(bool importing, std::function<QString()> job)
{
    // Cleared before the thread starts so views never show the previous job's progress, file or
    // problems.
    _importing = importing;
    _progress = 0;
    _currentFile.clear();
    _message.clear();
    _problems.clear();
    QPointer<UserLibrary> self(this);
    // The job runs on the new thread, and its message is posted back as a queued call so _finished
    // runs on the object's thread, skipped if self is gone.
    _worker = QThread::create([self, job = std::move(job)] {
        const QString message = job();
        QMetaObject::invokeMethod(
            self.data(), [self, message] { if (self) self->_finished(message); }, Qt::QueuedConnection);
    });
    _worker->start();
    emit changed();
}

void UserLibrary::_finished(const QString& message)
{
    if (_worker) {
        // The job has returned by now, but the thread may still be leaving its function; waiting
        // makes deletion come after it has fully finished.
        _worker->wait();
        delete _worker;
        _worker = nullptr;
    }
    _message = message;
    emit changed();
    emit libraryChanged();
}

void UserLibrary::addTexts(const QList<QUrl>& sources, const QString& scheme)
{
    if (_worker)
        return;
    CorpusImporter::Options options;
    for (const QUrl& url : sources)
        options.inputs << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    // The importer writes a whole library into .incoming, which mergeInto then empties into the
    // real one.
    options.output = _folder + QStringLiteral("/.incoming");
    options.scheme = scheme;
    options.searchIndex = false; // the whole library is indexed once the books are in it
    const QString library = _folder;
    // A fresh flag for each import, copied into the job, so the thread reads it without touching
    // the object.
    _cancel = std::make_shared<std::atomic<bool>>(false);
    const auto cancel = _cancel;
    QPointer<UserLibrary> self(this);
    _start(true, [self, options, library, cancel]() -> QString {
        if (library.isEmpty())
            return QStringLiteral("No folder is set for your library");
        try {
            bool cancelled = false;
            // Called from the import thread; the share (0..1) and the file's bare name are applied
            // on the object's thread.
            const auto progress = [self](double share, const QString& file) {
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, share, file] {
                        if (!self)
                            return;
                        self->_progress = share;
                        self->_currentFile = QFileInfo(file).fileName();
                        emit self->changed();
                    },
                    Qt::QueuedConnection);
            };
            const ImportReport report
                = CorpusImporter::run(options, progress, [cancel] { return cancel->load(); }, &cancelled);
            // Returning before mergeInto leaves the library's books and list untouched.
            if (cancelled)
                return QStringLiteral("The import was cancelled; your library is as it was.");
            mergeInto(library, options.output);
            const QStringList problems = report.problems;
            // Posted before the job returns, so this queued call runs before _finished's and the
            // problems are in place when changed fires.
            QMetaObject::invokeMethod(
                self.data(), [self, problems] { if (self) self->_problems = problems; }, Qt::QueuedConnection);
            return report.summary();
        } catch (const std::exception& error) {
            // Any failure, in the import or the merge, removes the incoming folder and shows the
            // exception's text as the message.
            QDir(options.output).removeRecursively();
            return QString::fromUtf8(error.what());
        }
    });
}

void UserLibrary::cancel()
{
    if (_cancel)
        _cancel->store(true);
}

void UserLibrary::removeBook(const QString& book)
{
    if (_worker)
        return;
    const QString library = _folder;
    _start(false, [library, book]() -> QString {
        try {
            removeFrom(library, book);
            return QStringLiteral("%1 was removed from your library.").arg(book);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    });
}
