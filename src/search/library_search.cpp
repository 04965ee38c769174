#include "library_search.h"

#include "content/api_client.h"
#include "content/content_error.h"
#include "query_reader.h"

#include "content/off_thread.h"
#include <QCoroFuture>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

const QString LibrarySearch::unavailableMessage = QStringLiteral("Search is not available for this library.");
const QString LibrarySearch::nothingFoundMessage = QStringLiteral("No verse found.");

LibrarySearch::LibrarySearch(ApiClient* client, QString cacheFolder, QObject* parent)
    : QObject(parent)
    , _client(client)
    , _cacheFolder(std::move(cacheFolder))
{
}

LibrarySearch::~LibrarySearch() = default;

QString LibrarySearch::cacheFileFor(const QString& cacheFolder, const QString& siteOrigin)
{
    const QByteArray name = QCryptographicHash::hash(siteOrigin.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(cacheFolder)
        .filePath(QStringLiteral("search/") + QString::fromLatin1(name) + QStringLiteral(".sqlite"));
}

QString LibrarySearch::userIndexFile(const QString& userLibraryFolder)
{
    if (userLibraryFolder.isEmpty())
        return QString();
    const QString file = userLibraryFolder + ApiClient::localBaseUrl + u'/' + ApiClient::searchIndexName;
    return QFileInfo(file).isFile() ? file : QString();
}

QList<SearchHit> LibrarySearch::searchBoth(
    LibraryIndex* site, LibraryIndex* user, const QString& text, bool byStem, int limit)
{
    QList<SearchHit> hits;
    if (site)
        hits = site->search(text, byStem, limit);
    if (user) {
        QList<SearchHit> own = user->search(text, byStem, limit);
        for (SearchHit& hit : own) {
            // As in the book tree: a book of the user's that has the name of one of the site's is
            // not listed, the site's book is.
            if (site && site->hasBook(hit.book))
                continue;
            hit.userLibrary = true;
            hits << std::move(hit);
        }
    }
    return hits;
}

void LibrarySearch::librariesChanged()
{
    if (_locating) {
        _relocate = true;
        return;
    }
    _locate(_client ? _client->settings().siteOrigin : QString()); // then searches the query shown
}

void LibrarySearch::prepare()
{
    const QString origin = _client ? _client->settings().siteOrigin : QString();
    if (_locating || (_located && origin == _origin))
        return;
    _locate(origin);
}

void LibrarySearch::search(const QString& text, bool byStem)
{
    _query = text;
    _byStem = byStem;
    const QString origin = _client ? _client->settings().siteOrigin : QString();
    if (!_locating && (!_located || origin != _origin)) {
        _locate(origin); // runs the newest query when it ends
        return;
    }
    if (_locating) {
        emit changed();
        return;
    }
    _run();
}

QCoro::Task<> LibrarySearch::_locate(QString origin)
{
    _locating = true;
    _located = false;
    _origin = origin;
    _index.reset();
    _userIndex.reset();
    _userFailure.clear();
    _relocate = false;
    _unavailable = false;
    _message.clear();
    _results.setHits({});
    _hasMore = false;
    emit changed();

    QPointer<LibrarySearch> self(this);
    QString failure;
    QString file;
    try {
        if (!_client)
            throw ContentError::exception(QStringLiteral("No site is set"));
        file = co_await _client->fetchSearchIndex(cacheFileFor(_cacheFolder, origin));
        if (!self)
            co_return;
        // A folder site without its own index may have one that the build made for it.
        const QString fallback = _client->settings().searchIndexFile;
        if (file.isEmpty() && !origin.isEmpty() && !fallback.isEmpty() && QFileInfo(fallback).isFile()
            && !origin.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            file = fallback;
        const QString userFile = userIndexFile(_client->settings().userLibraryFolder);
        if (!file.isEmpty() || !userFile.isEmpty()) {
            // Opening checks the files' tables: off the interface thread like every query.
            struct Opened {
                std::shared_ptr<LibraryIndex> index;
                QString failure;
            };
            struct Both {
                Opened site;
                Opened user;
            };
            const auto open = [](const QString& path) -> Opened {
                if (path.isEmpty())
                    return {};
                try {
                    return { std::make_shared<LibraryIndex>(path), QString() };
                } catch (const ContentError& error) {
                    return { nullptr, error.text() };
                }
            };
            // The future is named: a temporary awaited here is destroyed twice by this compiler.
            QFuture<Both> opening = OffThread::run([open, file, userFile]() -> Both {
                return { open(file), open(userFile) };
            });
            const Both opened = co_await opening;
            if (!self)
                co_return;
            if (!opened.site.failure.isEmpty())
                throw ContentError::exception(opened.site.failure.mid(QStringLiteral("Exception: ").size()));
            _index = opened.site.index;
            _userIndex = opened.user.index;
            // A broken index of the user's library leaves the site's searchable; the failure is told.
            _userFailure = opened.user.failure;
            if (!_index && !_userIndex && !_userFailure.isEmpty())
                throw ContentError::exception(_userFailure.mid(QStringLiteral("Exception: ").size()));
        }
    } catch (const ContentError& error) {
        failure = error.text();
    }
    if (!self)
        co_return;
    _locating = false;
    _located = true;
    _unavailable = failure.isEmpty() && !_index && !_userIndex;
    if (_relocate) { // the libraries changed while their indexes were being found
        _relocate = false;
        _located = false;
        _locate(_origin);
        co_return;
    }
    if (!failure.isEmpty()) {
        _located = false; // asked again at the next search
        _message = QStringLiteral("Error: ") + failure;
        emit changed();
        co_return;
    }
    _run();
}

void LibrarySearch::_run()
{
    if (_unavailable || (!_index && !_userIndex)) {
        _results.setHits({});
        _message = _unavailable ? unavailableMessage : QString();
        emit changed();
        return;
    }
    if (_searching) {
        // The loop then answers the newest query.
        if (_index)
            _index->interrupt();
        if (_userIndex)
            _userIndex->interrupt();
        emit changed();
        return;
    }
    _searchLoop();
}

QCoro::Task<> LibrarySearch::_searchLoop()
{
    _searching = true;
    emit changed();
    QPointer<LibrarySearch> self(this);
    // One search at a time; a query typed meanwhile is searched next (no object with a destructor
    // lives in this loop across the wait: the search itself is a coroutine of its own).
    bool newer = true;
    while (newer) {
        newer = co_await _searchOnce();
        if (!self)
            co_return;
    }
    _searching = false;
    emit changed();
}

QCoro::Task<bool> LibrarySearch::_searchOnce()
{
    struct Answer {
        QList<SearchHit> hits;
        QString failure;
    };
    QPointer<LibrarySearch> self(this);
    const QString text = _query;
    const bool byStem = _byStem;
    const std::shared_ptr<LibraryIndex> index = _index;
    const std::shared_ptr<LibraryIndex> userIndex = _userIndex;
    if (!index && !userIndex)
        co_return false;
    // The future is named: a temporary awaited here is destroyed twice by this compiler.
    QFuture<Answer> searching = OffThread::run([index, userIndex, text, byStem]() -> Answer {
        try {
            // One more than shown tells of more.
            return { searchBoth(index.get(), userIndex.get(), text, byStem, verseLimit + 1), QString() };
        } catch (const ContentError& error) {
            return { {}, error.text() };
        }
    });
    const Answer answer = co_await searching;
    if (!self)
        co_return false;
    if (text != _query || byStem != _byStem || index != _index || userIndex != _userIndex)
        co_return true; // a newer query came meanwhile
    QList<SearchHit> hits = answer.hits;
    const bool leftOut = hits.size() > verseLimit;
    if (leftOut)
        hits.resize(verseLimit);
    _hasMore = _results.setHits(std::move(hits), verseLimit) || leftOut;
    if (!answer.failure.isEmpty())
        _message = QStringLiteral("Error: ") + answer.failure;
    else if (!_userFailure.isEmpty())
        _message = QStringLiteral("Error: ") + _userFailure;
    else if (answer.hits.isEmpty() && !QueryReader(text).isEmpty())
        _message = nothingFoundMessage;
    else
        _message.clear();
    co_return false;
}
