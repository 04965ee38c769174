#include "library_search.h"

#include "content/api_client.h"
#include "content/content_error.h"
#include "search_query.h"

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
        if (!file.isEmpty())
            _index = std::make_unique<LibraryIndex>(file);
    } catch (const ContentError& error) {
        failure = error.text();
    }
    if (!self)
        co_return;
    _locating = false;
    _located = true;
    _unavailable = failure.isEmpty() && !_index;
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
    QString message;
    QList<SearchHit> hits;
    bool wordsLeftOut = false;
    if (_unavailable) {
        message = unavailableMessage;
    } else if (_index) {
        try {
            // One word more than are kept tells whether more were found.
            hits = _index->search(_query, _byStem, wordLimit + 1);
            if (hits.size() > wordLimit) {
                wordsLeftOut = true;
                hits.resize(wordLimit);
            }
            if (hits.isEmpty() && !SearchQuery(_query, _byStem).isEmpty())
                message = nothingFoundMessage;
        } catch (const ContentError& error) {
            message = QStringLiteral("Error: ") + error.text();
        }
    }
    _hasMore = _results.setHits(std::move(hits), verseLimit) || wordsLeftOut;
    _message = message;
    emit changed();
}
