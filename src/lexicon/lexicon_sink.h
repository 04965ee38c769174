#pragma once

#include <QString>
#include <QStringList>

// Where a dictionary format's reader hands what it reads: entries in file order, bad entries with
// where they are and why, the dictionary's own name and description, and how far it has read.
// A reader stops early (returns) when cancelled() holds.
class LexiconSink {
public:
    virtual ~LexiconSink() = default;

    // One entry: its headword as the file spells it, the other spellings that lead to it, and its
    // meaning in the reader's stored form (markup as written; plain text with "&", "<" and ">" escaped).
    // `dictionary` names the dictionary when one file holds several; empty for the file's own.
    virtual void entry(
        const QString& headword, const QStringList& alternates, const QString& meaning, const QString& dictionary)
        = 0;
    // A form (a synonym, an inflected form) that leads to a headword entered before.
    virtual void form(const QString& form, const QString& headword) = 0;
    // A bad entry: where it is ("line 12", "entry 40 (offset 1234)") and the reason in plain words.
    virtual void skip(const QString& where, const QString& reason) = 0;
    // The name and description the dictionary gives itself (either may be empty).
    virtual void describe(const QString& name, const QString& description) = 0;
    // The reader's progress through its main file, in bytes.
    virtual void progress(qint64 done, qint64 total) = 0;
    virtual bool cancelled() const = 0;
};
