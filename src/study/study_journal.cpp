#include "study_journal.h"

#include "state/current_location.h"
#include "study_store.h"

#include <QTimer>
#include <memory>

namespace {

// The store's side of the journal, on the journal's thread.
class JournalWorker : public QObject {
public:
    explicit JournalWorker(const QString& file)
        : _file(file)
    {
    }
    // Returns the failure's text, or "".
    QString record(const StudyAnchor& verse)
    {
        try {
            if (!_store)
                _store = std::make_unique<StudyStore>(_file);
            _store->recordOpened(verse);
            return {};
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

private:
    QString _file;
    std::unique_ptr<StudyStore> _store;
};

} // namespace

StudyJournal::StudyJournal(const QString& file, QObject* parent)
    : QObject(parent)
    , _file(file)
{
    _worker = new JournalWorker(file);
    _worker->moveToThread(&_thread);
    connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    _thread.setObjectName(QStringLiteral("study journal"));
    _thread.start(QThread::LowPriority);
}

StudyJournal::~StudyJournal()
{
    if (_pending)
        _recordLocation();
    // Every verse handed over is written before the reader goes.
    QMetaObject::invokeMethod(_worker, [] {}, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait(); // every verse handed over is written before the reader goes
}

void StudyJournal::record(const StudyAnchor& verse)
{
    auto* worker = static_cast<JournalWorker*>(_worker);
    QMetaObject::invokeMethod(worker, [this, worker, verse] {
        const QString failure = worker->record(verse);
        if (!failure.isEmpty())
            QMetaObject::invokeMethod(this, [this, failure] { emit failed(failure); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void StudyJournal::follow(CurrentLocation* location)
{
    // The five values change one after another: record once the turn of the event loop is over.
    _location = location;
    connect(location, &CurrentLocation::changed, this, [this] {
        if (_pending)
            return;
        _pending = true;
        QTimer::singleShot(0, this, [this] {
            if (_pending)
                _recordLocation();
        });
    });
}

void StudyJournal::_recordLocation()
{
    _pending = false;
    if (!_location || _location->currentSlokaNo().isEmpty() || _location->currentBook().isEmpty())
        return;
    record(StudyAnchor { _location->currentBook(), _location->currentPart(), _location->currentSection(),
        _location->currentChapter(), _location->currentSlokaNo(), -1, QString() });
}
