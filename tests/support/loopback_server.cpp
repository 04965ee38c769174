#include "loopback_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <stdexcept>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool hasNoBody(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

constexpr qsizetype maxHeaderBytes = 64 * 1024;

}

QByteArray LoopbackServer::Request::path() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray LoopbackServer::Request::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

QString LoopbackServer::Request::decodedPath() const
{
    return QUrl::fromPercentEncoding(path());
}

QByteArray LoopbackServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool LoopbackServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LoopbackServer::LoopbackServer(QObject* parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &LoopbackServer::_accept);
    if (!_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("LoopbackServer: cannot listen on 127.0.0.1: " + _server.errorString().toStdString());
}

LoopbackServer::~LoopbackServer()
{
    // The sockets outlive this object's members (they belong to _server): cut them off first.
    const QList<QPointer<QTcpSocket>> open = _open;
    for (const QPointer<QTcpSocket>& socket : open) {
        if (socket) {
            socket->disconnect(this);
            socket->abort();
        }
    }
    _server.close();
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

quint16 LoopbackServer::port() const
{
    return _server.serverPort();
}

void LoopbackServer::serveFolder(const QString& folder)
{
    _folder = QFileInfo(folder).absoluteFilePath();
}

void LoopbackServer::setRoute(const QString& path, const Reply& reply)
{
    _routes.insert(path, reply);
}

void LoopbackServer::setRoute(const QString& path, int status, const QByteArray& body, const Headers& headers)
{
    setRoute(path, Reply { .status = status, .body = body, .headers = headers });
}

void LoopbackServer::setRedirect(const QString& from, const QString& location, int status)
{
    setRoute(from, Reply { .status = status, .headers = { { "Location", location.toUtf8() } } });
}

void LoopbackServer::setRedirectChain(const QString& first, int hops, const QString& target)
{
    auto hop = [&](int i) { return i == 0 ? first : first + QLatin1Char('/') + QString::number(i); };
    for (int i = 0; i < hops; ++i)
        setRedirect(hop(i), i + 1 == hops ? target : hop(i + 1));
}

void LoopbackServer::setNeverAnswers(const QString& path)
{
    setRoute(path, Reply { .mode = Mode::NeverAnswer });
}

void LoopbackServer::setBreaksMidBody(const QString& path, const QByteArray& sentBody, qint64 declaredLength)
{
    setRoute(path, Reply { .body = sentBody, .mode = Mode::BreakMidBody, .declaredLength = declaredLength });
}

void LoopbackServer::setDrips(const QString& path, const QByteArray& body, int intervalMs)
{
    setRoute(path, Reply { .body = body, .mode = Mode::Drip, .intervalMs = intervalMs });
}

void LoopbackServer::setStreams(const QString& path, const QByteArray& pattern, qint64 totalBytes)
{
    setRoute(path, Reply { .body = pattern, .mode = Mode::Stream, .streamBytes = totalBytes });
}

QStringList LoopbackServer::targets() const
{
    QStringList result;
    for (const Request& request : _requests)
        result << QString::fromLatin1(request.target);
    return result;
}

void LoopbackServer::_accept()
{
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        _open << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            _open.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackServer::_read(QTcpSocket* socket)
{
    QByteArray& buffer = _buffers[socket];
    if (buffer.isNull())
        buffer = QByteArray(""); // marks "still reading"
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > maxHeaderBytes)
            socket->abort();
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    _buffers.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr); // one request per connection

    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }
    _requests.append(request);
    emit requestReceived();
    _answer(socket, request);
}

LoopbackServer::Reply LoopbackServer::_replyFor(const Request& request) const
{
    const QString rawPath = QString::fromLatin1(request.path());
    if (auto it = _routes.constFind(rawPath); it != _routes.cend())
        return *it;
    const QString decoded = request.decodedPath();
    if (auto it = _routes.constFind(decoded); it != _routes.cend())
        return *it;

    Reply notFound { .status = 404, .body = "not found" };
    if (_folder.isEmpty())
        return notFound;
    // The served folder never leaves itself, whatever the path says.
    const QString file = QDir::cleanPath(_folder + QLatin1Char('/') + decoded);
    if (!file.startsWith(_folder + QLatin1Char('/')) || decoded.contains(QChar(0)))
        return notFound;
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return notFound;
    Reply reply { .status = 200, .body = f.readAll() };
    if (file.endsWith(QLatin1String(".json")))
        reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    return reply;
}

void LoopbackServer::_answer(QTcpSocket* socket, const Request& request)
{
    Reply reply = _replyFor(request);
    if (reply.mode == Mode::NeverAnswer)
        return;
    const int delay = reply.delayMs > 0 ? reply.delayMs : _defaultDelayMs;
    if (delay <= 0) {
        _send(socket, reply);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delay, this, [this, guard, reply] {
        if (guard)
            _send(guard, reply);
    });
}

void LoopbackServer::_send(QTcpSocket* socket, const Reply& reply)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    const bool bodyless = hasNoBody(reply.status);
    if (reply.mode == Mode::BreakMidBody)
        head += "Content-Length: " + QByteArray::number(reply.declaredLength) + "\r\n";
    else if (!hasLength && !bodyless && reply.mode != Mode::Stream)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.mode == Mode::Drip) {
        _drip(socket, reply);
        return;
    }
    if (reply.mode == Mode::Stream) {
        _stream(socket, reply);
        return;
    }
    if (!bodyless)
        socket->write(reply.body);
    socket->disconnectFromHost(); // after the pending bytes have been written
}

void LoopbackServer::_drip(QTcpSocket* socket, const Reply& reply)
{
    auto* timer = new QTimer(socket); // goes with the connection
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = reply.body] {
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(reply.intervalMs);
}

void LoopbackServer::_stream(QTcpSocket* socket, const Reply& reply)
{
    // Keeps about 1 MiB queued until the whole amount has gone out, then closes.
    constexpr qint64 queued = 1024 * 1024;
    QByteArray chunk = reply.body.isEmpty() ? QByteArray(" ") : reply.body;
    while (chunk.size() < 64 * 1024)
        chunk += chunk;
    auto left = std::make_shared<qint64>(reply.streamBytes);
    auto pump = [socket, left, chunk] {
        while (*left > 0 && socket->bytesToWrite() < queued) {
            const qint64 n = std::min<qint64>(*left, chunk.size());
            socket->write(chunk.constData(), n);
            *left -= n;
        }
        if (*left == 0) {
            *left = -1;
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}
