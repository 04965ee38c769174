#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

class LexiconLookup;
class QQmlEngine;
class QJSEngine;

// The dictionaries a user reads with: the bundled one (or the one the dictionary setting names)
// first, then those the user added, in the user's order, each switched on or off. Added
// dictionaries are imported into the user's data folder (<data>/Quilloras/dictionaries), and the
// order and switches are kept there (dictionaries.json), so they are remembered. A lookup answers
// from every dictionary that is on, in this order (lookup()).
//
// One row per dictionary file; roles: name, entries, source, size (text), on, bundled, path.
// Reading the files' details and importing run off the interface thread.
class DictionaryShelf : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
    Q_PROPERTY(double importProgress READ importProgress NOTIFY importChanged)
    // The last import's outcome: "N entries imported, M skipped ..." or the reason it failed.
    Q_PROPERTY(QString importMessage READ importMessage NOTIFY importChanged)
    Q_PROPERTY(bool importFailed READ importFailed NOTIFY importChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, EntriesRole, SourceRole, SizeRole, OnRole, BundledRole, PathRole };

    explicit DictionaryShelf(QObject* parent); // no default: QML must use create()
    ~DictionaryShelf() override;
    static DictionaryShelf& instance();
    static DictionaryShelf* create(QQmlEngine*, QJSEngine*);

    // Makes the shelf the source of offline lookups, with these files as the bundled ones, and reads
    // the stored list. Until then lookups use only the dictionary setting.
    void open(const QStringList& bundledFiles);
    // The same for a dictionary setting: its file or folder's files when it names them (a service
    // address or an empty setting gives none).
    void openFor(const QString& dictionarySetting);
    bool isOpen() const { return _open; }
    // The folder added dictionaries live in, and the file that keeps their order and switches.
    static QString storeFolder();
    static QString storeFile();
    // A new file name in the store folder for a dictionary of this name.
    static QString newFilePath(const QString& name);
    // Adds a file at the end of the stored list, switched on (for the command-line import).
    static void appendToStore(const QString& path);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(_rows.size()); }

    // The lookup over every dictionary that is on, in order; made again after each change.
    std::shared_ptr<LexiconLookup> lookup();
    QStringList enabledFiles() const;

    Q_INVOKABLE void addDictionary(const QList<QUrl>& files);
    Q_INVOKABLE void cancelImport();
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void setOn(int row, bool on);
    // Reads the stored list and the files' details again.
    Q_INVOKABLE void reload();

    bool importing() const { return _importing; }
    double importProgress() const { return _importProgress; }
    QString importMessage() const { return _importMessage; }
    bool importFailed() const { return _importFailed; }

signals:
    void importChanged();
    void countChanged();
    void changed(); // the dictionaries that answer, or their order, changed

private:
    struct Row {
        QString path;
        bool on = true;
        bool bundled = false;
        QString name;
        qint64 entries = -1;
        QString source;
        qint64 size = 0;
    };
    QCoro::Task<> _import(QStringList files);
    QCoro::Task<> _readDetails(std::vector<Row> rows);
    void _save() const;
    void _changed();

    std::vector<Row> _rows;
    QStringList _bundled;
    bool _open = false;
    std::shared_ptr<LexiconLookup> _lookup;
    bool _importing = false;
    double _importProgress = 0;
    QString _importMessage;
    bool _importFailed = false;
    std::shared_ptr<std::atomic<bool>> _cancel;
    int _generation = 0;
};
