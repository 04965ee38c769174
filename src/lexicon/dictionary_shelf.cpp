/*
 * A list model of the dictionary files the reader looks words up in, backed by a JSON store that
 * lists file paths with on/off flags. open or openFor sets the bundled files, and reload rebuilds
 * the rows from them and the store, then fills in names, entry counts and sources from each file
 * on a worker thread. Removing, moving, toggling a row or finishing an import writes the store and
 * drops the cached LexiconLookup, so the next lookup() call builds one over the enabled files in
 * row order. Imports run DictionaryImporter on a worker thread and report their state through
 * importChanged.
 */
#include "dictionary_shelf.h"

#include "content_error.h"
#include "dictionary_importer.h"
#include "lexicon_file.h"
#include "lexicon_lookup.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct Stored {
    QString path;
    bool on;
};

// A store that is missing or cannot be opened gives an empty list. At most 1 MiB is read, and text
// that does not parse as JSON also yields no entries. Entries without a file are dropped, and a
// missing "on" means on.
QList<Stored> readStore()
{
    QList<Stored> stored;
    QFile file(DictionaryShelf::storeFile());
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return stored;
    const QJsonArray list
        = QJsonDocument::fromJson(file.read(1 << 20)).object().value(QStringLiteral("dictionaries")).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject object = value.toObject();
        const QString path = object.value(QStringLiteral("file")).toString();
        if (!path.isEmpty())
            stored.append({ path, object.value(QStringLiteral("on")).toBool(true) });
    }
    return stored;
}

// QSaveFile writes to a temporary file and replaces the store only on commit, so a failed write
// leaves the old store whole. If the open fails, nothing is saved.
void writeStore(const QList<Stored>& stored)
{
    QDir().mkpath(DictionaryShelf::storeFolder());
    QJsonArray list;
    for (const Stored& entry : stored)
        list.append(QJsonObject { { QStringLiteral("file"), entry.path }, { QStringLiteral("on"), entry.on } });
    QSaveFile file(DictionaryShelf::storeFile());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject { { QStringLiteral("dictionaries"), list } }).toJson());
    file.commit();
}

// C locale with 1024-based units and one decimal, so 1536 bytes show as 1.5 KB.
QString sizeText(qint64 bytes) { return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); }

QString stripException(QString text)
{
    if (text.startsWith(QLatin1String("Exception: ")))
        text = text.mid(11);
    return text;
}

} // namespace

DictionaryShelf::DictionaryShelf(QObject* parent)
    : QAbstractListModel(parent)
{
}

DictionaryShelf::~DictionaryShelf()
{
    // Signals a running import to stop. The import coroutine checks its QPointer before touching
    // the shelf again.
    if (_cancel)
        _cancel->store(true);
}

DictionaryShelf& DictionaryShelf::instance()
{
    // The shelf is never deleted. create hands QML this same object and marks it as owned by C++,
    // so the JS engine does not delete it.
    static DictionaryShelf* shelf = new DictionaryShelf(nullptr); // lives as long as the process
    return *shelf;
}

DictionaryShelf* DictionaryShelf::create(QQmlEngine*, QJSEngine*)
{
    DictionaryShelf* shelf = &instance();
    QJSEngine::setObjectOwnership(shelf, QJSEngine::CppOwnership);
    return shelf;
}

QString DictionaryShelf::storeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quilloras/dictionaries");
}

QString DictionaryShelf::storeFile() { return storeFolder() + QStringLiteral("/dictionaries.json"); }

// Each run of characters other than word characters and "-" becomes one "-". The result is cut to
// 60 characters, and an empty or lone "-" becomes "dictionary". A taken name gets a suffix
// counting up from 2: "My Dict!" gives "My-Dict-.sqlite", then "My-Dict--2.sqlite". The path is
// only checked to be free, not reserved.
QString DictionaryShelf::newFilePath(const QString& name)
{
    QString base = name;
    base.replace(QRegularExpression(QStringLiteral("[^\\w-]+")), QStringLiteral("-"));
    base = base.left(60);
    if (base.isEmpty() || base == QLatin1String("-"))
        base = QStringLiteral("dictionary");
    const QDir folder(storeFolder());
    QString path = folder.filePath(base + QStringLiteral(".sqlite"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1-%2.sqlite").arg(base).arg(n));
    return path;
}

// Paths are stored absolute, and one already listed is not added again.
void DictionaryShelf::appendToStore(const QString& path)
{
    QList<Stored> stored = readStore();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const Stored& entry : stored) {
        if (entry.path == absolute)
            return;
    }
    stored.append({ absolute, true });
    writeStore(stored);
}

void DictionaryShelf::open(const QStringList& bundledFiles)
{
    _bundled.clear();
    // Bundled paths are made absolute so they compare equal to the absolute paths in the store.
    for (const QString& file : bundledFiles)
        _bundled << QFileInfo(file).absoluteFilePath();
    _open = true;
    reload();
}

void DictionaryShelf::openFor(const QString& dictionarySetting)
{
    QStringList files;
    const bool service = dictionarySetting.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || dictionarySetting.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!dictionarySetting.isEmpty() && !service) {
        const QFileInfo info(dictionarySetting);
        // A folder contributes all its .sqlite files in name order. Any other setting is taken as
        // the single file.
        if (info.isDir()) {
            QStringList names
                = QDir(info.absoluteFilePath()).entryList({ QStringLiteral("*.sqlite") }, QDir::Files, QDir::Name);
            for (const QString& name : names)
                files << QDir(info.absoluteFilePath()).filePath(name);
        } else {
            files << info.absoluteFilePath(); // a file that is missing or unreadable is told at lookup
        }
    }
    open(files);
}

void DictionaryShelf::reload()
{
    const QList<Stored> stored = readStore();
    std::vector<Row> rows;
    auto has = [&rows](const QString& path) {
        return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return row.path == path; });
    };
    // The bundled ones first unless the user has placed them.
    for (const QString& path : _bundled) {
        const bool placed = std::any_of(stored.begin(), stored.end(), [&](const Stored& s) { return s.path == path; });
        if (!placed)
            rows.push_back({ path, true, true });
    }
    for (const Stored& entry : stored) {
        const bool bundled = _bundled.contains(entry.path);
        // A path already taken is skipped. So is a stored, non-bundled file that no longer exists,
        // which drops it from the store at the next save.
        if (has(entry.path) || (!bundled && !QFileInfo(entry.path).isFile()))
            continue;
        rows.push_back({ entry.path, entry.on, bundled });
    }
    for (Row& row : rows) {
        // Until _readDetails finishes, a row shows its file name and size.
        row.name = QFileInfo(row.path).completeBaseName();
        row.size = QFileInfo(row.path).size();
    }
    beginResetModel();
    _rows = rows;
    endResetModel();
    emit countChanged();
    _lookup.reset();
    emit changed();
    _readDetails(rows);
}

QCoro::Task<> DictionaryShelf::_readDetails(std::vector<Row> rows)
{
    QPointer<DictionaryShelf> self(this);
    // Every reload bumps _generation. A result from an older reload is dropped once a newer one
    // has started, and the QPointer covers a shelf that has been deleted.
    const int generation = ++_generation;
    // Made before it is awaited (GCC 12 destroys a temporary lambda's captures twice there).
    QFuture<std::vector<Row>> reading = QtConcurrent::run([rows]() mutable {
        // The worker gets its own copy of the rows. A file that cannot be read puts its error text
        // into source instead of stopping the other rows.
        for (Row& row : rows) {
            try {
                LexiconFile file(row.path);
                const QStringList names = file.dictionaryNames();
                if (!names.isEmpty())
                    row.name = names.join(QLatin1String(", "));
                row.entries = file.entryCount();
                const QString source = file.about(QStringLiteral("source"));
                // Only the first source path is shown, because the importer stores them one per
                // line.
                row.source = source.isEmpty() ? row.path : source.section(u'\n', 0, 0);
            } catch (const ContentError& error) {
                row.source = stripException(error.text());
            }
        }
        return rows;
    });
    const std::vector<Row> details = co_await reading;
    if (!self || generation != _generation)
        co_return;
    for (const Row& detail : details) {
        // The row is found again by path, because rows may have moved or gone while the worker
        // ran.
        for (size_t i = 0; i < _rows.size(); ++i) {
            if (_rows[i].path != detail.path)
                continue;
            _rows[i].name = detail.name;
            _rows[i].entries = detail.entries;
            _rows[i].source = detail.source;
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at, { NameRole, EntriesRole, SourceRole });
        }
    }
}

int DictionaryShelf::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant DictionaryShelf::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(_rows.size()))
        return {};
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case EntriesRole:
        return row.entries;
    case SourceRole:
        // A row whose details are not read yet shows its path as the source.
        return row.source.isEmpty() ? row.path : row.source;
    case SizeRole:
        return sizeText(row.size);
    case OnRole:
        return row.on;
    case BundledRole:
        return row.bundled;
    case PathRole:
        return row.path;
    default:
        return {};
    }
}

QHash<int, QByteArray> DictionaryShelf::roleNames() const
{
    return { { NameRole, "name" }, { EntriesRole, "entries" }, { SourceRole, "source" }, { SizeRole, "size" },
        { OnRole, "on" }, { BundledRole, "bundled" }, { PathRole, "path" } };
}

QStringList DictionaryShelf::enabledFiles() const
{
    QStringList files;
    for (const Row& row : _rows) {
        if (row.on)
            files << row.path;
    }
    return files;
}

std::shared_ptr<LexiconLookup> DictionaryShelf::lookup()
{
    // The lookup is built lazily and cached until _changed or reload resets it.
    if (!_lookup)
        _lookup = std::make_shared<LexiconLookup>(enabledFiles());
    return _lookup;
}

void DictionaryShelf::_save() const
{
    QList<Stored> stored;
    for (const Row& row : _rows)
        stored.append({ row.path, row.on });
    writeStore(stored);
}

void DictionaryShelf::_changed()
{
    _lookup.reset();
    _save();
    emit changed();
}

void DictionaryShelf::remove(int row)
{
    // Bundled rows cannot be removed.
    if (row < 0 || row >= int(_rows.size()) || _rows[size_t(row)].bundled)
        return;
    const QString path = _rows[size_t(row)].path;
    beginRemoveRows(QModelIndex(), row, row);
    _rows.erase(_rows.begin() + row);
    endRemoveRows();
    emit countChanged();
    _changed();
    // A file the reader imported into its own folder goes with it; others stay where they are.
    if (QFileInfo(path).absolutePath() == QFileInfo(storeFolder() + QStringLiteral("/x")).absolutePath())
        QFile::remove(path);
}

void DictionaryShelf::move(int from, int to)
{
    const int size = int(_rows.size());
    if (from < 0 || from >= size || to < 0 || to >= size || from == to)
        return;
    // Qt's destination is the index before the move. Moving down therefore passes to + 1: moving
    // from 1 to 3 passes 4, and the row ends at index 3.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    Row row = _rows[size_t(from)];
    _rows.erase(_rows.begin() + from);
    _rows.insert(_rows.begin() + to, row);
    endMoveRows();
    _changed();
}

void DictionaryShelf::setOn(int row, bool on)
{
    // Setting the flag it already has does nothing and writes nothing.
    if (row < 0 || row >= int(_rows.size()) || _rows[size_t(row)].on == on)
        return;
    _rows[size_t(row)].on = on;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, { OnRole });
    _changed();
}

void DictionaryShelf::addDictionary(const QList<QUrl>& files)
{
    // A second import is ignored while one runs. Non-local URLs are passed on as their text.
    if (_importing || files.isEmpty())
        return;
    QStringList paths;
    for (const QUrl& url : files)
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    _import(paths);
}

void DictionaryShelf::cancelImport()
{
    if (_cancel)
        _cancel->store(true);
}

// The output name is the first file's name up to its first dot: "words.dict.dz" gives
// "words.sqlite", with a suffix if that is taken. The worker holds its own shared_ptr to the
// cancel flag, so the flag outlives a replaced _cancel.
QCoro::Task<> DictionaryShelf::_import(QStringList files)
{
    QPointer<DictionaryShelf> self(this);
    _importing = true;
    _importProgress = 0;
    _importMessage.clear();
    _importFailed = false;
    _cancel = std::make_shared<std::atomic<bool>>(false);
    emit importChanged();

    DictionaryImporter::Options options;
    options.files = files;
    options.output = newFilePath(QFileInfo(files.first()).completeBaseName().section(u'.', 0, 0));
    const std::shared_ptr<std::atomic<bool>> cancel = _cancel;
    struct Outcome {
        bool ok = false;
        QString message;
        DictionaryImporter::Report report;
    };
    QFuture<Outcome> importing = QtConcurrent::run([options, cancel, self]() {
        Outcome result;
        double shown = 0;
        try {
            result.report = DictionaryImporter::run(
                options,
                [&shown, self](double fraction) {
                    // Updates less than 1% above the last one shown are dropped, except the final
                    // 1.0. Each update is queued to the shelf's thread and applied only while the
                    // import is still marked as running.
                    if (fraction - shown < 0.01 && fraction < 1.0)
                        return;
                    shown = fraction;
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self, fraction] {
                            if (self && self->_importing) {
                                self->_importProgress = fraction;
                                emit self->importChanged();
                            }
                        },
                        Qt::QueuedConnection);
                },
                cancel.get());
            result.ok = true;
            result.message = result.report.summary();
        } catch (const ContentError& error) {
            // Errors come back as the outcome's message rather than escaping the worker.
            result.message = stripException(error.text());
        } catch (const std::exception& error) {
            result.message = QString::fromUtf8(error.what());
        }
        return result;
    });
    const Outcome outcome = co_await importing;
    // A shelf deleted during the import gets no result.
    if (!self)
        co_return;
    _importing = false;
    _importProgress = outcome.ok ? 1.0 : 0.0;
    _importFailed = !outcome.ok;
    _importMessage = outcome.message;
    if (outcome.ok) {
        const QString path = QFileInfo(options.output).absoluteFilePath();
        beginInsertRows(QModelIndex(), int(_rows.size()), int(_rows.size()));
        // A successful import is appended as an enabled row, and _changed saves it to the store.
        _rows.push_back({ path, true, false, outcome.report.names.join(QLatin1String(", ")), outcome.report.imported,
            files.join(QLatin1String(", ")), QFileInfo(path).size() });
        endInsertRows();
        emit countChanged();
        _changed();
    }
    emit importChanged();
}
