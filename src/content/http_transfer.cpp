#include "http_transfer.h"

#include "json_value.h"
#include "large_buffer.h"
#include "request_limits.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <algorithm>
#include <new>

namespace {

bool isRedirectStatus(int status) { return status >= 300 && status < 400; }

// Errors by which Qt reports an answer's own status (4xx, 5xx): the status is what counts then.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299) || error == QNetworkReply::ProtocolInvalidOperationError
        || (code >= 401 && code <= 499);
}

}

HttpTransfer::HttpTransfer(QNetworkAccessManager& network, const QNetworkRequest& request, const QString& address,
    Limits limits, QByteArray buffer)
    : _network(&network)
    , _address(address)
    , _limits(limits)
    , _body(std::move(buffer))
{
    _body.resize(0); // keeps the capacity of a reused buffer
    _idle.setSingleShot(true);
    _idle.setInterval(_limits.idleMs);
    _deadline.setSingleShot(true);
    _deadline.setInterval(_limits.deadlineMs);
    connect(&_idle, &QTimer::timeout, this,
        [this] { _fail(ContentError::exception(RequestLimits::idleMessage(_limits.idleMs, _address))); });
    connect(&_deadline, &QTimer::timeout, this,
        [this] { _fail(ContentError::exception(RequestLimits::deadlineMessage(_limits.deadlineMs, _address))); });

    _reply = network.get(request);
    _reply->setReadBufferSize(readBufferBytes);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::_onMetaData);
    connect(_reply, &QNetworkReply::readyRead, this, &HttpTransfer::_onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &HttpTransfer::_onFinished);
    // The manager deletes its replies when it goes: the transfer then ends without a word.
    connect(_reply, &QObject::destroyed, this, [this] {
        _idle.stop();
        _deadline.stop();
    });
    connect(_reply, &QNetworkReply::redirected, this, [this] {
        _statusSeen = false; // the next answer's status counts
        _restartIdle();
    });
    _restartIdle();
    if (_limits.deadlineMs > 0) // 0: no overall limit
        _deadline.start();
}

HttpTransfer::~HttpTransfer()
{
    _dropReply();
}

void HttpTransfer::_dropReply()
{
    // Deleting a running reply cancels its request (and what is left of its body) without the
    // error reports an abort() may race with.
    if (_reply) {
        disconnect(_reply, nullptr, this, nullptr);
        _reply->deleteLater();
        _reply = nullptr;
    }
}

void HttpTransfer::_restartIdle()
{
    if (_limits.idleMs > 0) // 0: no idle limit
        _idle.start();
}

void HttpTransfer::_onMetaData()
{
    if (_done || _statusSeen)
        return;
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isRedirectStatus(status.toInt()))
        return; // a redirect being followed, or nothing yet
    _statusSeen = true;
    _restartIdle();
    _status = status.toInt();
    _etag = _reply->rawHeader("ETag");
    _lastModified = _reply->rawHeader("Last-Modified");
    if (_status != 200) {
        _end(); // the status is the answer: the body is not wanted
        return;
    }
    bool known = false;
    const qint64 length = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > _limits.maxBodyBytes) {
        _fail(ContentError::exception(RequestLimits::tooLargeMessage(_limits.maxBodyBytes, _address)));
        return;
    }
    if (known && length > 0)
        _reserve(length);
}

void HttpTransfer::_onReadyRead()
{
    if (_done)
        return;
    if (!_statusSeen)
        _onMetaData();
    if (_done)
        return;
    if (!_statusSeen) {
        _reply->skip(_reply->bytesAvailable()); // no status to count yet: not the answer's body
        return;
    }
    _restartIdle();
    _pump();
}

void HttpTransfer::_pump()
{
    _pumpQueued = false;
    if (_done || !_reply)
        return;
    // Steps while they take less than a few milliseconds in all (memory already touched copies fast),
    // then the rest on the next turn, so that a frame is never held up for long.
    QElapsedTimer spent;
    spent.start();
    do {
        if (!_readAvailable())
            return;
    } while (_reply->bytesAvailable() > 0 && spent.elapsed() < readTurnMs);
    if (_reply->bytesAvailable() > 0) {
        if (!_pumpQueued) {
            _pumpQueued = true;
            QMetaObject::invokeMethod(this, &HttpTransfer::_pump, Qt::QueuedConnection);
        }
        return;
    }
    if (_finishedPending)
        _end();
}

bool HttpTransfer::_readAvailable()
{
    const qint64 available = std::min(_reply->bytesAvailable(), readStepBytes);
    if (available <= 0)
        return true;
    if (_size + available > _limits.maxBodyBytes) {
        _fail(ContentError::exception(RequestLimits::tooLargeMessage(_limits.maxBodyBytes, _address)));
        return false;
    }
    if (!_reserve(_size + available))
        return false;
    _body.resize(_size + available);
    const qint64 read = _reply->read(_body.data() + _size, available);
    _size += std::max<qint64>(read, 0);
    _body.resize(_size);
    return true;
}

bool HttpTransfer::_reserve(qint64 bodyBytes)
{
    const qint64 needed = bodyBytes + JsonValue::parsePadding;
    if (needed <= _body.capacity())
        return true;
    // Without a Content-Length the buffer grows geometrically, never past the cap.
    const qint64 grown = std::max(needed, std::min<qint64>(_body.capacity() * 2, _limits.maxBodyBytes + JsonValue::parsePadding));
    try {
        LargeBuffer::reserve(_body, grown);
    } catch (const std::bad_alloc&) {
        _body = QByteArray();
        _fail(ContentError::exception(RequestLimits::outOfMemoryMessage(_address)));
        return false;
    }
    return true;
}

void HttpTransfer::_onFinished()
{
    if (_done)
        return;
    const QNetworkReply::NetworkError error = _reply->error();
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error == QNetworkReply::NoError) {
        if (!_statusSeen)
            _onMetaData();
        if (_done)
            return;
        _status = status.toInt();
        if (_status != 200) {
            _end();
            return;
        }
        _finishedPending = true;
        _pump();
        return;
    }
    // Qt undoes a compression it asked for: a 200 answer whose body is labelled compressed but is
    // not ends in a content error, which is about the body, not the status.
    const QString encoding = _contentEncoding();
    if (status.toInt() == 200 && error == QNetworkReply::UnknownContentError && !encoding.isEmpty()) {
        _fail(ContentError::exception(
            QStringLiteral("The answer from %1 is labelled as compressed (%2) but is not").arg(_address, encoding)));
        return;
    }
    // A status Qt reports as an error (404, 500, ...) is the answer's own; anything else (refused,
    // dropped, TLS, too many redirects) is the transfer's failure, whatever status came before.
    if (isStatusError(error) && status.isValid() && !isRedirectStatus(status.toInt()) && status.toInt() != 200) {
        _status = status.toInt();
        _end();
        return;
    }
    _fail(ContentError::platform(_reply->errorString()));
}

QString HttpTransfer::_contentEncoding() const
{
    const QByteArray encoding = _reply->rawHeader("Content-Encoding").trimmed().toLower();
    return encoding == "identity" ? QString() : QString::fromLatin1(encoding);
}

void HttpTransfer::_fail(const ContentError& failure)
{
    if (_done)
        return;
    _failure = failure;
    _status = 0;
    _end();
}

void HttpTransfer::_end()
{
    _done = true;
    _idle.stop();
    _deadline.stop();
    if (_status != 200 || _failure) {
        _size = 0;
        _body.resize(0); // nothing of it is wanted; the buffer stays for reuse
    } else {
        // The parser may read a little past the data: give those bytes defined contents.
        _body.resize(_size + JsonValue::parsePadding, '\0');
        _body.resize(_size);
    }
    _dropReply();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_network)
                emit done();
        },
        Qt::QueuedConnection);
}
