#pragma once

#include <QString>

// The search index of an imported library, "search.sqlite" beside its books.json.
namespace CorpusSearchIndex {

// Builds the index of the library whose books.json lies in `booksFolder`. Throws std::runtime_error
// when it cannot be built.
void build(const QString& booksFolder);

}
