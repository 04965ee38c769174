/*
 * Builds an imported library's search index through SearchIndexBuilder, reporting a cancelled
 * build as false instead of as an error.
 */
#include "corpus_search_index.h"

#include "content/api_client.h"
#include "search/search_index_builder.h"

#include <stdexcept>

QString CorpusSearchIndex::fileOf(const QString& booksFolder)
{
    return booksFolder + QLatin1Char('/') + ApiClient::searchIndexName;
}

bool CorpusSearchIndex::build(const QString& booksFolder, const std::function<bool()>& cancelled, QStringList* warnings)
{
    bool stopped = false;
    try {
        SearchIndexBuilder::build(
            booksFolder, fileOf(booksFolder),
            [&](qint64, qint64) {
                // Remembered so the catch below can tell a build this callback asked to stop from
                // one that failed on its own.
                stopped = cancelled && cancelled();
                return !stopped;
            },
            warnings);
    } catch (const std::runtime_error&) {
        if (stopped)
            return false;
        throw;
    }
    return true;
}
