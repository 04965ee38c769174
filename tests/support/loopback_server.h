#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 (a free port chosen by the system) for network tests.
// It runs in the thread that made it, on that thread's event loop, so it answers while a test
// waits for a request (QCoro::waitFor, QTRY_*, QSignalSpy::wait, a Qt Quick Test's wait()).
// Every answer closes its connection ("Connection: close").
//
// Typical use:
//     LoopbackServer server;                               // listening at once
//     server.serveFolder(QUILLORAS_TEST_DATA "/site");     // files by path: GET /a/b.json -> <folder>/a/b.json
//     server.setRoute("/api/books", 200, R"([])");         // a chosen status, body and headers
//     server.setRoute("/api/x", LoopbackServer::Reply { .status = 200, .body = "\xff", .delayMs = 500 });
//     server.setRedirectChain("/r", 5, "/api/books");      // /r -> /r/1 -> ... -> /r/4 -> /api/books
//     server.setNeverAnswers("/hang");                     // accepts, reads, never answers
//     server.setBreaksMidBody("/cut", "[1,2", 100);        // headers say 100 bytes, 4 are sent, then close
//     server.setDrips("/slow", "[1]", 200);                // one byte every 200 ms
//     server.setStreams("/big", " ", 1 << 20);             // 1 MiB of spaces, no Content-Length
//     ... server.baseUrl() + "/api/books" ...              // "http://127.0.0.1:<port>/api/books"
//     server.requests().last().target                       // e.g. "/api/books?x=%20" exactly as sent
//
// Matching: a route is looked up by the request's path exactly as sent (without the query), then by
// that path percent-decoded; then the served folder (decoded path; a path that leaves the folder
// or names no file answers 404); otherwise 404. Routes may be replaced at any time.
class LoopbackServer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString baseUrl READ baseUrl CONSTANT)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestReceived)

public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    enum class Mode {
        Answer, // status line, headers, Content-Length, body, close
        NeverAnswer, // read the request, keep the connection open, send nothing
        BreakMidBody, // status line, headers, "Content-Length: declaredLength", body, then close
        Drip, // status line, headers, Content-Length, then the body one byte every intervalMs, close
        Stream, // status line, headers without Content-Length, then streamBytes of the body repeated, close
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        Headers headers; // sent as given, e.g. {"Content-Type", "application/json; charset=ISO-8859-1"}
        int delayMs = 0; // answer this long after the request has arrived
        Mode mode = Mode::Answer;
        qint64 declaredLength = -1; // BreakMidBody: the Content-Length announced (more than body.size())
        int intervalMs = 0; // Drip: the pause before each byte
        qint64 streamBytes = 0; // Stream: how many bytes are sent in all
    };

    // One request as it arrived.
    struct Request {
        QByteArray method;
        QByteArray target; // the request target exactly as sent, e.g. "/a%20b/c.json?word=x"
        Headers headers; // in the order sent, names as sent
        QByteArray path() const; // target up to "?"
        QByteArray query() const; // after the first "?", "" when none
        QString decodedPath() const; // path() percent-decoded as UTF-8
        QByteArray header(const QByteArray& name) const; // case-insensitive, "" when absent
        bool hasHeader(const QByteArray& name) const;
    };

    explicit LoopbackServer(QObject* parent = nullptr); // listens at once; throws when it cannot
    ~LoopbackServer() override;

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    quint16 port() const;
    Q_INVOKABLE QString url(const QString& path) const { return baseUrl() + path; }

    // Files below `folder` are served by their path; Content-Type "application/json" for .json.
    Q_INVOKABLE void serveFolder(const QString& folder);
    void setRoute(const QString& path, const Reply& reply);
    Q_INVOKABLE void setRoute(const QString& path, int status, const QByteArray& body, const Headers& headers = {});
    // `location` is sent as it stands (absolute "http://..." or a path such as "/next").
    Q_INVOKABLE void setRedirect(const QString& from, const QString& location, int status = 302);
    // `hops` redirects starting at `first`: first -> first/1 -> ... -> first/<hops-1> -> target.
    Q_INVOKABLE void setRedirectChain(const QString& first, int hops, const QString& target);
    Q_INVOKABLE void setNeverAnswers(const QString& path);
    Q_INVOKABLE void setBreaksMidBody(const QString& path, const QByteArray& sentBody, qint64 declaredLength);
    // A 200 answer whose body arrives one byte every `intervalMs`.
    Q_INVOKABLE void setDrips(const QString& path, const QByteArray& body, int intervalMs);
    // A 200 answer without Content-Length: `pattern` repeated for `totalBytes` bytes, sent as fast as
    // the connection takes it.
    Q_INVOKABLE void setStreams(const QString& path, const QByteArray& pattern, qint64 totalBytes);
    // Delays every answer (routes and files) by `ms` unless a route sets its own delay.
    Q_INVOKABLE void setDefaultDelay(int ms) { _defaultDelayMs = ms; }
    Q_INVOKABLE void removeRoute(const QString& path) { _routes.remove(path); }

    QList<Request> requests() const { return _requests; }
    Q_INVOKABLE QStringList targets() const; // every request target so far, as sent (Latin-1 text)
    int requestCount() const { return int(_requests.size()); }
    Q_INVOKABLE void clearRequests() { _requests.clear(); }

signals:
    void requestReceived(); // after the request has been recorded, before the answer

private:
    void _accept();
    void _read(QTcpSocket* socket);
    void _answer(QTcpSocket* socket, const Request& request);
    Reply _replyFor(const Request& request) const;
    void _send(QTcpSocket* socket, const Reply& reply);
    void _drip(QTcpSocket* socket, const Reply& reply);
    void _stream(QTcpSocket* socket, const Reply& reply);

    QTcpServer _server;
    QString _folder;
    QHash<QString, Reply> _routes;
    QList<Request> _requests;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QList<QPointer<QTcpSocket>> _open;
    int _defaultDelayMs = 0;
};
