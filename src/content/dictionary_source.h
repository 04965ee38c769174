#pragma once

#include "dictionary_entry.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ApiClient;
class SqliteDictionary;

// Where dictionary entries come from, chosen by the dictionary setting (ApiClient::settings()):
// - an http(s) address: the dictionary service, through the client;
// - any other text: an SQLite dictionary file or a folder of them (SqliteDictionary);
// - empty: no dictionary; every lookup fails with noDictionaryMessage.
// Either way the answer is a list of entries in the service's order and form.
class DictionarySource {
public:
    explicit DictionarySource(ApiClient* client);
    ~DictionarySource();
    DictionarySource(const DictionarySource&) = delete;
    DictionarySource& operator=(const DictionarySource&) = delete;

    // An offline dictionary is asked on a worker thread; the notices of dictionary files it skipped
    // are written to the console and kept (notices()).
    QCoro::Task<QList<DictionaryEntry>> lookup(QString word);
    // Every notice so far, in order ("The dictionary file <path> was skipped: <reason>.").
    const QStringList& notices() const { return _notices; }

    static bool isServiceAddress(const QString& setting);

    // The spellings a typed word may stand for, likeliest first, the word itself first (the reader
    // of queries that the library search uses); set once by the application. An offline dictionary
    // answers with the first spelling it has entries for. Unset: the word is looked up as typed.
    using Spellings = std::function<QStringList(const QString& word)>;
    static void setSpellings(Spellings spellings);

    // Failure texts shown to a reader (after "Exception: ").
    static const QString noDictionaryMessage;
    static QString unreachableMessage(const QString& host, const QString& reason);

private:
    QCoro::Task<QList<DictionaryEntry>> _askService(QString word);
    // Whether a failure of the service request is about its answer (rather than reaching it).
    static bool _isAnswerFailure(const QString& text);

    ApiClient* _client;
    std::shared_ptr<SqliteDictionary> _offline; // null unless the setting names a file or folder
    QStringList _notices;
};
