#include "corpus_search_index.h"

void CorpusSearchIndex::build(const QString& booksFolder)
{
    Q_UNUSED(booksFolder); // the index builder of the search is called here once it is available
}
