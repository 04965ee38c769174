// The views in Qt Quick Test, offscreen, through the singletons the reader uses, with the
// loopback HTTP server behind them.
//
// Every tst_*.qml file gets a fresh engine and, with it, a fresh registry (holders, UI state,
// location), a fresh router and an empty request log. The server serves tests/data/qmlsite as the
// local site and answers the dictionary service path with tests/data/qmlsite/dictionary.json.
// QML shapes answers through the TestServer singleton (import QuillorasTest).

#include "loopback_server.h"

#include "content/content_settings.h"
#include "lexicon/content_lexicon.h"
#include "lexicon/dictionary_shelf.h"
#include "shell/reader_font.h"
#include "shell/router.h"
#include "shell/service_registry.h"
#include "search/search_index_builder.h"
#include "state/cookie_store.h"
#include "study/study_provider.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QtQuickTest>

namespace {
const QString dictionaryServicePath = QStringLiteral("/cgi-bin/dkr/MT/dict_help_json.cgi");
const QString searchIndexPath = QStringLiteral("/books/data/books/search.sqlite");

QByteArray readFixture(const QString& name)
{
    QFile file(QStringLiteral(QUILLORAS_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestServer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString baseUrl READ baseUrl CONSTANT)

public:
    explicit TestServer(LoopbackServer* server, QObject* parent = nullptr)
        : QObject(parent)
        , _server(server)
    {
    }
    QString baseUrl() const { return _server->baseUrl(); }

    // The served site: a folder below tests/data (e.g. "qmlsite", "mobilesite").
    Q_INVOKABLE void useSite(const QString& folder)
    {
        _server->serveFolder(QStringLiteral(QUILLORAS_TEST_DATA "/") + folder);
    }
    // Answers `path` with the status and body, `delayMs` after the request arrives.
    Q_INVOKABLE void setRoute(const QString& path, int status, const QString& body, int delayMs = 0)
    {
        LoopbackServer::Reply reply;
        reply.status = status;
        reply.body = body.toUtf8();
        reply.headers = { { "Content-Type", "application/json; charset=utf-8" } };
        reply.delayMs = delayMs;
        _server->setRoute(path, reply);
    }
    Q_INVOKABLE void removeRoute(const QString& path) { _server->removeRoute(path); }
    Q_INVOKABLE QString dictionaryPath() const { return dictionaryServicePath; }
    // Every path asked so far, percent-decoded, in order.
    Q_INVOKABLE QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto& request : _server->requests())
            paths << request.decodedPath();
        return paths;
    }
    // Every request target as sent (with its query).
    Q_INVOKABLE QStringList requestedTargets() const { return _server->targets(); }
    Q_INVOKABLE void clearRequests() { _server->clearRequests(); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    // A folder of this run's own for files the views save, and what is in it.
    Q_INVOKABLE QUrl scratchFolder() const { return QUrl::fromLocalFile(_scratch.path()); }
    Q_INVOKABLE qint64 scratchFileSize(const QString& name) const
    {
        return QFileInfo(QDir(_scratch.path()).filePath(name)).size();
    }

    // A file of tests/data, as the file chooser gives it.
    Q_INVOKABLE QUrl dataFile(const QString& name) const
    {
        return QUrl::fromLocalFile(QStringLiteral(QUILLORAS_TEST_DATA "/") + name);
    }
    // Offline lookups from the dictionary shelf, which starts empty (no bundled dictionary, none
    // stored): the dictionaries a test adds are all it holds. For this test file only (the next
    // file's reset asks the service again).
    Q_INVOKABLE void useEmptyDictionaryShelf()
    {
        QDir(DictionaryShelf::storeFolder()).removeRecursively();
        const QString bundled = QDir(_scratch.path()).filePath(QStringLiteral("no-bundled-dictionary"));
        QDir().mkpath(bundled);
        ContentSettings settings;
        settings.siteOrigin = _server->baseUrl();
        settings.dictionaryBase = bundled;
        settings.requestTimeoutMs = 5000;
        ServiceRegistry::resetForTests(settings);
        ServiceRegistry::instance().bootstrap();
        DictionaryShelf::instance().openFor(bundled);
    }

    // Serves the search index of the served site "qmlsite", built by the index tool now; true when
    // it was built.
    Q_INVOKABLE bool serveSearchIndex()
    {
        const QString index = QDir(_scratch.path()).filePath(QStringLiteral("search.sqlite"));
        try {
            SearchIndexBuilder::build(QStringLiteral(QUILLORAS_TEST_DATA "/qmlsite/books/data/books"), index);
        } catch (const std::exception&) {
            return false;
        }
        QFile file(index);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        LoopbackServer::Reply reply;
        reply.body = file.readAll();
        _server->setRoute(searchIndexPath, reply);
        return true;
    }

    // A fresh registry, router and server state for the next test file.
    void resetAll()
    {
        _server->clearRequests();
        _server->removeRoute(searchIndexPath);
        useSite(QStringLiteral("qmlsite"));
        setRoute(dictionaryServicePath, 200,
            QString::fromUtf8(readFixture(QStringLiteral("qmlsite/dictionary.json"))));
        ContentSettings settings;
        settings.siteOrigin = _server->baseUrl();
        settings.dictionaryBase = _server->baseUrl();
        settings.requestTimeoutMs = 5000;
        CookieStore::instance().useStorageForTests(QString()); // in memory: no stored preferences
        ServiceRegistry::resetForTests(settings);
        ServiceRegistry::instance().bootstrap();
        Router::instance().reset();
        // Each file studies in a database of its own.
        StudyProvider::instance().useFile(
            QDir(_scratch.path()).filePath(QStringLiteral("study-%1.sqlite").arg(++_studyFiles)));
    }

private:
    LoopbackServer* _server;
    QTemporaryDir _scratch;
    int _studyFiles = 0;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        ReaderFont::apply(); // the reader's font, as the application sets it
        ContentLexicon::install(); // offline dictionaries answer through the lexicon, as in the application
        _server = new LoopbackServer(this);
        _testServer = new TestServer(_server, this);
        qmlRegisterSingletonInstance("QuillorasTest", 1, 0, "TestServer", _testServer);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        _testServer->resetAll();
    }

private:
    LoopbackServer* _server = nullptr;
    TestServer* _testServer = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml_main.moc"
