#pragma once

#include <QString>
#include <QtGlobal>

// Deployment settings of the content layer. Empty texts mean "not configured".
struct ContentSettings {
    // Where the local base path "/books/data/books" is resolved: a folder, or an http(s) URL.
    QString siteOrigin;
    // The remote content API base, e.g. "https://host/api" (no "/" at the end).
    QString remoteApiBase;
    // The dictionary: a dictionary service base, e.g. "https://host" (the client appends the service
    // path), or the path of an SQLite dictionary file or of a folder of them (DictionarySource).
    QString dictionaryBase;
    // The search index of a folder site that has none beside its books.json (the bundled library's,
    // which the build makes outside the source tree); "" when there is none.
    QString searchIndexFile;
    // The user's own library: a folder laid out as a site (books/data/books/books.json ...) whose books
    // the reader lists after the site's; "" when there is none.
    QString userLibraryFolder;
    // Idle limit of one request, in milliseconds: it fails when no data arrives for this long
    // (waiting for the answer, between redirects, or in the middle of a body).
    int requestTimeoutMs = 30000;
    // Overall limit of one request, redirects included, in milliseconds: it fails when the whole
    // exchange takes longer than this, however steadily data arrives.
    int requestDeadlineMs = 120000;
    // The largest body read, in bytes (from Content-Length before reading, and while reading).
    qint64 maxBodyBytes = qint64(512) * 1024 * 1024;
    // Memory kept for the next document once one has been read (the body buffer and the parser's
    // own); what a larger document needed is given back after largeMemoryHoldMs without another
    // large document, so that the verses a reader opens one after the other reuse it instead of
    // paying for fresh memory at every verse.
    // Up to the document cache's limit, so that a book's documents are never given back only to be
    // read into fresh memory again at the next tap.
    qint64 keptMemoryBytes = qint64(256) * 1024 * 1024;
    int largeMemoryHoldMs = 30000;
    // The site documents kept indexed after use (verses and analysis files), at most this many bytes
    // in all; the least recently used go first (DocumentCache).
    qint64 documentCacheBytes = qint64(256) * 1024 * 1024;
};
