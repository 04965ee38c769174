#pragma once

#include "import_report.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>

class QThread;

// The user's own library: a folder laid out as a site, in the user's data folder, that texts are
// imported into ("Add texts...") and books removed from. Imports and removals run on a thread of
// their own; the views follow `changed`, and `libraryChanged` asks for the book list again.
class UserLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed) // 0..1 of the input read
    Q_PROPERTY(QString currentFile READ currentFile NOTIFY changed) // the file being read
    Q_PROPERTY(QString message READ message NOTIFY changed) // the outcome of the last import or removal
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed) // what the last import skipped

public:
    explicit UserLibrary(QString folder, QObject* parent = nullptr);
    ~UserLibrary() override;

    // QUILLORAS_USER_LIBRARY when set, else "library" in the user's data folder.
    static QString defaultFolder();

    const QString& folder() const { return _folder; }
    bool isBusy() const { return _worker != nullptr; }
    bool isImporting() const { return _worker != nullptr && _importing; }
    double progress() const { return _progress; }
    const QString& currentFile() const { return _currentFile; }
    const QString& message() const { return _message; }
    const QStringList& problems() const { return _problems; }

    // Imports the files and folders (local file URLs) into the library, replacing books of the same
    // names. Ignored while another import or removal runs.
    Q_INVOKABLE void addTexts(const QList<QUrl>& sources, const QString& scheme = QStringLiteral("auto"));
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void removeBook(const QString& book);

    // The steps, on any thread. Both throw std::runtime_error naming the cause; the library's
    // books.json is replaced whole or not at all.
    // Moves the books of `incoming` (a library the importer wrote) into `library`, replacing books
    // of the same names, then indexes the library; `incoming` is gone afterwards.
    static void mergeInto(const QString& library, const QString& incoming);
    static void removeFrom(const QString& library, const QString& book);

signals:
    void changed();
    void libraryChanged();

private:
    void _start(bool importing, std::function<QString()> job);
    void _finished(const QString& message);

    QString _folder;
    QThread* _worker = nullptr;
    bool _importing = false;
    std::shared_ptr<std::atomic<bool>> _cancel;
    double _progress = 0;
    QString _currentFile;
    QString _message;
    QStringList _problems;
};
