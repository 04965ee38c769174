#pragma once

#include "http_transfer.h"

#include <QFuture>
#include <QNetworkRequest>
#include <QThread>
#include <memory>

class QNetworkAccessManager;

// The client's transfers run on a thread of their own, with a network access manager of that
// thread: the body is copied there as it arrives, so a large answer never holds up the interface
// thread. get() may be called from any thread; its future always finishes, with the transfer's
// answer, or with a failure when the thread stops before the transfer has ended.
class NetworkThread {
public:
    struct Answer {
        int status = 0;
        QByteArray body;
        std::optional<ContentError> failure;
        QByteArray etag;
        QByteArray lastModified;
    };

    NetworkThread();
    ~NetworkThread(); // ends the running transfers and waits for the thread
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // The answer is shared with nobody: the future's copy of the pointer is all it keeps, so the body
    // taken out of it is never copied when written to.
    QFuture<std::shared_ptr<Answer>> get(const QNetworkRequest& request, const QString& address, HttpTransfer::Limits limits,
        QByteArray buffer);

    // The text a transfer ends with when the thread stops first.
    static const QString stoppedMessage;

private:
    class Worker;
    QThread _thread;
    Worker* _worker = nullptr; // lives on _thread
};
