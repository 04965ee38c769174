#pragma once

#include "dictionary_entry.h"
#include "sqlite_dictionary_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Offline dictionaries: one SQLite file, or a folder of *.sqlite files (one per dictionary), as
// the reader's importer (DictionaryImporter) writes them. Files are opened read-only at the first lookup and kept
// open; nothing is ever written to them.
//
// A file holds the table entries (key, word, dict, meaning), indexed by key, and may hold the
// table forms (form, headword) that leads an inflected form to its headword's key.
//
// lookup(word) answers in the dictionary service's form: the entries whose key is the word, from
// every file in file-name order, each file's rows in row order. When no file has the word itself,
// its forms (from every file, in the same order) lead to their headwords, whose entries are
// answered instead. Keys and looked-up words are compared in the form normalisedKey gives.
//
// A missing, unreadable, damaged or foreign file fails the lookup with a ContentError that names
// it; the next lookup tries to open the files again.
class SqliteDictionary {
public:
    explicit SqliteDictionary(QString path);
    ~SqliteDictionary();
    SqliteDictionary(const SqliteDictionary&) = delete;
    SqliteDictionary& operator=(const SqliteDictionary&) = delete;

    const QString& path() const { return _path; }

    QList<DictionaryEntry> lookup(const QString& word);

    // How keys are stored and compared (HeadwordKey::key): Unicode NFC without ZWNJ (U+200C) and
    // ZWJ (U+200D), trimmed, and a word in Latin letters read into Devanagari.
    static QString normalisedKey(const QString& word);

    // The files a path stands for: itself, or the *.sqlite files of a folder in name order.
    // Fails when the path does not exist or a folder holds no dictionary file.
    static QStringList dictionaryFiles(const QString& path);

private:
    void _open();
    std::vector<std::unique_ptr<SqliteDictionaryFile>> _files;
    QString _path;
};
