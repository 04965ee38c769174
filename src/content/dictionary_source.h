#pragma once

#include "dictionary_entry.h"
#include "lifetime.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ApiClient;
class OfflineLexicon;

// Where dictionary entries come from, chosen by the dictionary setting (ApiClient::settings()):
// - an http(s) address: the dictionary service, through the client;
// - any other text: an SQLite dictionary file or a folder of them, looked up tolerantly off the
//   interface thread (the OfflineLexicon the lexicon installed); when the reader keeps a list of
//   dictionaries (the application), those that are on answer instead, the setting's own among them;
//   the dictionaries the reader added and switched on answer after a service too;
// - empty: no dictionary; every lookup fails with noDictionaryMessage.
// Either way the answer is a list of entries in the service's order and form.
class DictionarySource {
public:
    explicit DictionarySource(ApiClient* client);
    ~DictionarySource();
    DictionarySource(const DictionarySource&) = delete;
    DictionarySource& operator=(const DictionarySource&) = delete;

    QCoro::Task<QList<DictionaryEntry>> lookup(QString word);

    static bool isServiceAddress(const QString& setting);
    // The dictionary files skipped so far ("The dictionary file X was skipped: reason."), and a service
    // that failed while the added dictionaries answered; each once.
    QStringList notices() const { return _notices; }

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
    // The entries of the first spelling of the word that the lexicon answers.
    QCoro::Task<QList<DictionaryEntry>> _askOffline(std::shared_ptr<OfflineLexicon> lexicon, QString word);
    QCoro::Task<QList<DictionaryEntry>> _askOfflineSpelling(std::shared_ptr<OfflineLexicon> lexicon, QString word);
    // The offline setting's lexicon: the kept list when there is one, else the setting's own files.
    std::shared_ptr<OfflineLexicon> _offlineLexicon();
    // The dictionaries the reader added and switched on, or null when there are none.
    static std::shared_ptr<OfflineLexicon> _addedLexicon();
    void _notice(const QString& text);
    bool _offline = false; // the setting names a file or folder
    std::shared_ptr<OfflineLexicon> _lexicon; // the setting's files, made at the first lookup
    QStringList _notices;
    Lifetime _lifetime; // last, so gone first
};
