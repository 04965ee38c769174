#pragma once

#include "content_error.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// One GET over the network with the request limits, reading the body as it arrives into one buffer.
//
// - An idle limit: it fails when no data arrives for idleMs (waiting for an answer, between
//   redirects, in the middle of a body); an overall deadline: it fails when the whole exchange,
//   redirects included, takes longer than deadlineMs.
// - A body cap: a 200 answer whose Content-Length, or whose body as read, passes maxBodyBytes fails
//   before more is read.
// - The body goes straight into the buffer handed over (sized from Content-Length, with the JSON
//   parser's padding after it); Qt's own read buffer stays small.
// - An answer that is not 200 ends the transfer as soon as its status is known: its body is dropped.
// - A body labelled compressed (Content-Encoding) from which nothing could be read fails as such.
// - A failure after a redirect is the real failure (connection, TLS, limits), never the redirect's
//   status.
// done() is emitted once, from the event loop, when the transfer has ended either way; never after
// the network access manager is gone (with it the client that awaits the transfer).
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int idleMs = 30000;
        int deadlineMs = 120000;
        qint64 maxBodyBytes = 0;
    };

    HttpTransfer(QNetworkAccessManager& network, const QNetworkRequest& request, const QString& address, Limits limits,
        QByteArray buffer);
    ~HttpTransfer() override;

    bool isDone() const { return _done; }
    // The final answer's status; 0 when the transfer failed before one counted.
    int status() const { return _status; }
    const std::optional<ContentError>& failure() const { return _failure; }
    // The final answer's validators ("" when it gave none): ETag and Last-Modified.
    const QByteArray& etag() const { return _etag; }
    const QByteArray& lastModified() const { return _lastModified; }
    // The body of a 200 answer, padded for the parser; after a failure the (emptied) buffer, for reuse.
    QByteArray takeBody() { return std::move(_body); }

    static constexpr qint64 readBufferBytes = 8 * 1024 * 1024;
    // At most this much is copied into the body per turn of the event loop: copying into memory not
    // touched before costs up to 46 us per 4 KiB page here, so a larger step would hold up a frame.
    static constexpr qint64 readStepBytes = 1024 * 1024;
    // Steps follow one another within one turn for at most this long.
    static constexpr int readTurnMs = 6;

signals:
    void done();

private:
    void _restartIdle();
    void _onMetaData();
    void _onReadyRead();
    void _onFinished();
    // Reads one step of what has arrived; false when the transfer ended (cap, memory).
    bool _readAvailable();
    // Reads a step, and comes back for the rest on the next turn of the event loop; ends the
    // transfer once the reply has finished and everything is read.
    void _pump();
    bool _reserve(qint64 bodyBytes);
    // The answer's Content-Encoding in small letters; "" for none or "identity".
    QString _contentEncoding() const;
    void _fail(const ContentError& failure);
    void _end();
    void _dropReply();

    QPointer<QNetworkAccessManager> _network;
    QPointer<QNetworkReply> _reply;
    QString _address;
    Limits _limits;
    QByteArray _body;
    qint64 _size = 0;
    int _status = 0;
    QByteArray _etag;
    QByteArray _lastModified;
    bool _statusSeen = false;
    bool _done = false;
    bool _finishedPending = false; // the reply has finished; what it holds is still being read
    bool _pumpQueued = false;
    std::optional<ContentError> _failure;
    QTimer _idle;
    QTimer _deadline;
};
