/*
 * Adapts LexiconLookup to the content layer's OfflineLexicon interface. install registers three
 * makers: one for the open shelf (null when it is closed), one for a given list of files, and the
 * headword key function.
 */
#include "content_lexicon.h"

#include "dictionary_shelf.h"
#include "headword_key.h"
#include "lexicon_lookup.h"

ContentLexicon::ContentLexicon(std::shared_ptr<LexiconLookup> lookup)
    : _lookup(std::move(lookup))
{
}

ContentLexicon::~ContentLexicon() = default;

OfflineLexicon::Answer ContentLexicon::lookup(const QString& word)
{
    LexiconLookup::Answer found = _lookup->lookup(word);
    return Answer { std::move(found.entries), std::move(found.notices) };
}

qsizetype ContentLexicon::fileCount() const { return _lookup->files().size(); }

void ContentLexicon::install()
{
    OfflineLexicon::install(Makers {
        []() -> std::shared_ptr<OfflineLexicon> {
            // Returning nullptr tells the content layer that no shelf lexicon is available right
            // now.
            if (!DictionaryShelf::instance().isOpen())
                return nullptr;
            return std::make_shared<ContentLexicon>(DictionaryShelf::instance().lookup());
        },
        [](const QStringList& files) -> std::shared_ptr<OfflineLexicon> {
            return std::make_shared<ContentLexicon>(std::make_shared<LexiconLookup>(files));
        },
        [](const QString& word) { return HeadwordKey::key(word); },
    });
}
