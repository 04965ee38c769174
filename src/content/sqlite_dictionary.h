#pragma once

#include "dictionary_entry.h"
#include "sqlite_dictionary_file.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Offline dictionaries: one SQLite file, or a folder of *.sqlite files (one per dictionary), as
// tools/build_dictionary.py writes them. Files are opened as untrusted files (SqliteDictionaryFile:
// read-only, immutable, each lookup bounded) at the first lookup and kept open; nothing is ever
// written to them or beside them.
//
// A file holds the table entries (key, word, dict, meaning), indexed by key, and may hold the
// table forms (form, headword) that leads an inflected form to its headword's key.
//
// lookup(word) answers in the dictionary service's form: the entries whose key is the word, from
// every file in file-name order, each file's rows in row order. When no file has the word itself,
// its forms (from every file, in the same order) lead to their headwords, whose entries are
// answered instead. Keys and looked-up words are compared in the form normalisedKey gives.
//
// A missing, unreadable, damaged or foreign dictionary file fails the lookup with a ContentError
// that names it. In a folder, such a file is skipped instead, with a notice naming it (skippedMessage),
// and the other files answer; only when no file of the folder can answer does the lookup fail. After
// a failed lookup the next one opens the files again.
//
// Lookups may come from any thread; one runs at a time.
class SqliteDictionary {
public:
    explicit SqliteDictionary(QString path, UntrustedSqlite::Limits limits = {});
    ~SqliteDictionary();
    SqliteDictionary(const SqliteDictionary&) = delete;
    SqliteDictionary& operator=(const SqliteDictionary&) = delete;

    const QString& path() const { return _path; }

    // The entries for `word`; the notices of files skipped during this lookup are appended to
    // `notices` (a file is told of once, when it is first skipped).
    QList<DictionaryEntry> lookup(const QString& word, QStringList* notices = nullptr);

    // How keys are stored and compared (the installed lexicon's key): Unicode NFC without ZWNJ (U+200C) and
    // ZWJ (U+200D), trimmed, and a word in Latin letters read into Devanagari.
    static QString normalisedKey(const QString& word);

    // The files a path stands for: itself, or the *.sqlite files of a folder in name order.
    // Fails when the path does not exist or a folder holds no dictionary file.
    static QStringList dictionaryFiles(const QString& path);

    // "The dictionary file <path> was skipped: <reason>." for a failure's message ("The dictionary
    // file <path> could not be read: <reason>.").
    static QString skippedMessage(const QString& failure);

private:
    void _open(QStringList* notices);
    std::vector<std::unique_ptr<SqliteDictionaryFile>> _files;
    QString _path;
    UntrustedSqlite::Limits _limits;
    bool _folder = false;
    QMutex _lookup;
};
