#include "network_thread.h"

#include <QNetworkAccessManager>
#include <QPromise>
#include <unordered_map>

const QString NetworkThread::stoppedMessage = QStringLiteral("The reader stopped before the answer came");

class NetworkThread::Worker : public QObject {
public:
    ~Worker() override
    {
        // Transfers still running end with a failure: nobody waits for a future that never finishes.
        for (auto& [transfer, promise] : _running) {
            auto answer = std::make_shared<Answer>();
            answer->failure = ContentError::exception(stoppedMessage);
            promise->addResult(std::move(answer));
            promise->finish();
            delete transfer;
        }
        _running.clear();
    }

    void start(const QNetworkRequest& request, const QString& address, HttpTransfer::Limits limits, QByteArray buffer,
        std::shared_ptr<QPromise<std::shared_ptr<Answer>>> promise)
    {
        if (!_network)
            _network = std::make_unique<QNetworkAccessManager>();
        auto* transfer = new HttpTransfer(*_network, request, address, limits, std::move(buffer));
        transfer->setParent(this); // goes with the worker, ended or not
        _running.emplace(transfer, promise);
        if (transfer->isDone()) {
            _finish(transfer);
            return;
        }
        QObject::connect(transfer, &HttpTransfer::done, this, [this, transfer] { _finish(transfer); });
    }

private:
    void _finish(HttpTransfer* transfer)
    {
        const auto found = _running.find(transfer);
        if (found == _running.end())
            return;
        const std::shared_ptr<QPromise<std::shared_ptr<Answer>>> promise = found->second;
        _running.erase(found);
        auto answer = std::make_shared<Answer>(Answer { transfer->status(), transfer->takeBody(), transfer->failure(),
            transfer->etag(), transfer->lastModified() });
        transfer->deleteLater();
        promise->addResult(std::move(answer));
        promise->finish();
    }

    std::unique_ptr<QNetworkAccessManager> _network; // made on the thread, at the first transfer
    std::unordered_map<HttpTransfer*, std::shared_ptr<QPromise<std::shared_ptr<Answer>>>> _running;
};

NetworkThread::NetworkThread()
{
    _thread.setObjectName(QStringLiteral("Network"));
    _worker = new Worker;
    _worker->moveToThread(&_thread);
    _thread.start();
}

NetworkThread::~NetworkThread()
{
    // The worker goes on its own thread (its transfers, replies and manager belong to it), then the
    // thread stops.
    Worker* worker = _worker;
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

QFuture<std::shared_ptr<NetworkThread::Answer>> NetworkThread::get(
    const QNetworkRequest& request, const QString& address, HttpTransfer::Limits limits, QByteArray buffer)
{
    auto promise = std::make_shared<QPromise<std::shared_ptr<Answer>>>();
    QFuture<std::shared_ptr<Answer>> future = promise->future();
    promise->start();
    Worker* worker = _worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, request, address, limits, buffer = std::move(buffer), promise]() mutable {
            worker->start(request, address, limits, std::move(buffer), promise);
        },
        Qt::QueuedConnection);
    return future;
}
