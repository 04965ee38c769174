#pragma once

#include "library_index.h"
#include "search_result_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ApiClient;

// Search across the library for the views: finds the site's index once (a folder site's file, or
// the copy of an http(s) site's index in the user's cache folder, see ApiClient::fetchSearchIndex)
// and the index of the user's own library (settings().userLibraryFolder), and answers the newest
// query into `results`: the site's verses first, then the user's, marked. Announces with `changed`,
// once per change.
// The index is opened and searched on a worker thread, one search at a time: a newer query stops
// the running one, and only the newest query's answer is shown.
class LibrarySearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool byStem READ byStem NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(SearchResultModel* results READ results CONSTANT)

public:
    // cacheFolder: where the indexes of http(s) sites are kept.
    LibrarySearch(ApiClient* client, QString cacheFolder, QObject* parent = nullptr);
    ~LibrarySearch() override;

    const QString& query() const { return _query; }
    bool byStem() const { return _byStem; }
    bool isLoading() const { return _locating || _searching; }
    // Neither the site nor the user's library has an index: search is not available.
    bool unavailable() const { return _unavailable; }
    // What the view shows instead of results: unavailableMessage, "Error: " and a failure, or
    // nothingFoundMessage; "" otherwise (also for an empty query).
    const QString& message() const { return _message; }
    // More verses match than the results show (at most verseLimit verses, from at most
    // wordLimit words found).
    bool hasMore() const { return _hasMore; }
    SearchResultModel* results() { return &_results; }

    // Finds the index now (for a view that opens its search field).
    Q_INVOKABLE void prepare();
    // Searches; an empty text clears the results.
    Q_INVOKABLE void search(const QString& text, bool byStem);
    // The libraries changed (a text imported into the user's library, a book removed): the indexes
    // are found again, and the query shown is searched again.
    void librariesChanged();

    // The file an http(s) site's index is kept in below cacheFolder.
    static QString cacheFileFor(const QString& cacheFolder, const QString& siteOrigin);
    // The index of the user's library in `userLibraryFolder`; "" when it has none.
    static QString userIndexFile(const QString& userLibraryFolder);
    // The verses that `site` and then `user` find (either may be null), at most `limit` of each,
    // the user's marked; the user's verses of a book the site also has are left out, as the book tree
    // lists only the site's book of that name. Throws ContentError when a search fails or is stopped.
    static QList<SearchHit> searchBoth(
        LibraryIndex* site, LibraryIndex* user, const QString& text, bool byStem, int limit);

    static const QString unavailableMessage;
    static const QString nothingFoundMessage;
    static constexpr int verseLimit = 100;
    static constexpr int wordLimit = 1000;

signals:
    void changed();

private:
    QCoro::Task<> _locate(QString origin);
    void _run();
    QCoro::Task<> _searchLoop();
    QCoro::Task<bool> _searchOnce(); // true when a newer query came meanwhile

    QPointer<ApiClient> _client;
    QString _cacheFolder;
    QString _origin; // the site the index was located for
    bool _located = false;
    bool _locating = false;
    bool _relocate = false; // the libraries changed while locating
    QString _userFailure; // why the user's library's index could not be opened
    bool _unavailable = false;
    std::shared_ptr<LibraryIndex> _index;
    std::shared_ptr<LibraryIndex> _userIndex;
    bool _searching = false;
    QString _query;
    bool _byStem = false;
    QString _message;
    bool _hasMore = false;
    SearchResultModel _results;
};
