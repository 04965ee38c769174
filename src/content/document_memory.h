#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <atomic>

class QThreadPool;

// The memory that reading documents needs: one body buffer, handed from request to request so that
// a large body lands in pages already touched, and the JSON parser's own buffers.
//
// Up to keepBytes stays for the next document. What a larger document needed (buffer and parser)
// stays only holdMs after the last such document, so that verses opened one after the other reuse
// it, and is then given back to the system (holdMs 0: at once).
//
// Documents are parsed on a worker thread (setWorker), whose long-lived parser is the one counted
// here: the worker calls afterParse() at the end of each job, and release() gives the parser's
// memory back on that thread.
class DocumentMemory : public QObject {
    Q_OBJECT
public:
    DocumentMemory(qint64 keepBytes, int holdMs, QObject* parent = nullptr);

    // The kept buffer, emptied, or an empty array when a request in flight has it.
    QByteArray take();
    // Hands a buffer back after its document has been read (or has failed).
    void giveBack(QByteArray buffer);

    // Bytes held now: the kept buffer's capacity and the parser's capacity in document bytes.
    qint64 heldBytes() const;
    // Gives back what is above keepBytes now (the parser's memory on the worker, as soon as it is free).
    void release();
    // Gives back everything held now, also below keepBytes (the system asks for memory).
    void releaseAll();

    // The thread whose parser reads documents; without one, this thread's.
    void setWorker(QThreadPool* worker) { _worker = worker; }
    // On the worker, after a document was parsed: counts its parser, and gives its memory back at
    // once when nothing above keepBytes is to be held.
    void afterParse();

private:
    void _releaseParser(qint64 keepBytes);

    qint64 _keepBytes;
    int _holdMs;
    QThreadPool* _worker = nullptr;
    std::atomic<qint64> _parserBytes { 0 };
    QByteArray _spare;
    QTimer _hold;
};
