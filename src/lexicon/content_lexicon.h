#pragma once

#include "offline_lexicon.h"

#include <memory>

class LexiconLookup;

// The lexicon's lookup as the content layer asks it: the dictionaries on the shelf when the shelf
// is open, else the files the content layer names, keyed as headwords are (HeadwordKey::key).
// install() hands these makers to the content layer; the application calls it once at start.
class ContentLexicon : public OfflineLexicon {
public:
    explicit ContentLexicon(std::shared_ptr<LexiconLookup> lookup);
    ~ContentLexicon() override;

    Answer lookup(const QString& word) override;
    qsizetype fileCount() const override;

    static void install();

private:
    std::shared_ptr<LexiconLookup> _lookup;
};
