#include "corpus_search_index.h"

void CorpusSearchIndex::build(const QString& booksFolder)
{
    // Not built yet: the library's search index builder is not part of this tree. Until it is called
    // here, an imported library has no index and its search field says search is not available.
    Q_UNUSED(booksFolder);
}
