#pragma once

#include "study_anchor.h"

#include <QObject>
#include <QPointer>
#include <QThread>

class CurrentLocation;

// Keeps the history of verses opened: each verse the reader opens is written to the study database on
// a thread of its own, so the interface thread never waits for the disk. The database is opened on
// that thread at the first verse.
class StudyJournal : public QObject {
    Q_OBJECT

public:
    explicit StudyJournal(const QString& file, QObject* parent = nullptr);
    ~StudyJournal() override;

    // Follows the location: once its five values have settled on a verse, that verse is recorded.
    void follow(CurrentLocation* location);
    void record(const StudyAnchor& verse);

signals:
    void failed(const QString& message);

private:
    void _recordLocation();

    QString _file;
    QPointer<CurrentLocation> _location;
    QThread _thread;
    QObject* _worker = nullptr; // lives on _thread
    bool _pending = false;
};
