#pragma once

#include <QString>

// Deployment settings of the content layer. Empty texts mean "not configured".
struct ContentSettings {
    // Where the local base path "/books/data/books" is resolved: a folder, or an http(s) URL.
    QString siteOrigin;
    // The remote content API base, e.g. "https://host/api" (no "/" at the end).
    QString remoteApiBase;
    // The dictionary: a dictionary service base, e.g. "https://host" (the client appends the service
    // path), or the path of an SQLite dictionary file or of a folder of them (DictionarySource).
    QString dictionaryBase;
    // Time limit of one request, in milliseconds.
    int requestTimeoutMs = 30000;
};
