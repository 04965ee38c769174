#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

// The memory that reading documents needs: one body buffer, handed from request to request so that
// a large body lands in pages already touched, and the JSON parser's own buffers.
//
// Up to keepBytes stays for the next document. What a larger document needed (buffer and parser)
// stays only holdMs after the last such document, so that verses opened one after the other reuse
// it, and is then given back to the system (holdMs 0: at once).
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
    // Gives back what is above keepBytes now.
    void release();

private:
    qint64 _keepBytes;
    QByteArray _spare;
    QTimer _hold;
};
