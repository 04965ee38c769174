#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The search index of an imported library, "search.sqlite" beside its books.json, as the reader
// looks for a folder site's index.
namespace CorpusSearchIndex {

// The index file of the library whose books.json lies in `booksFolder`.
QString fileOf(const QString& booksFolder);

// Builds the index of the library whose books.json lies in `booksFolder`, replacing the one there.
// `cancelled` is asked as the work goes on; a cancelled build leaves the old index and returns false.
// Documents that cannot be read are left out and named in `warnings`. Throws std::runtime_error
// when the index cannot be built.
bool build(const QString& booksFolder, const std::function<bool()>& cancelled = {}, QStringList* warnings = nullptr);
}
