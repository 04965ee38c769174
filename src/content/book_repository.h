#pragma once

#include "api_client.h"
#include "book.h"
#include "dictionary_entry.h"
#include "dictionary_source.h"

// The one entry point through which the state holders obtain content: local first, then the
// remote content API when the local attempt fails. With no remote content API configured, the local
// failure itself is passed on (its own reason: a 404, invalid JSON, a refused address). Dictionary entries come from the dictionary
// the settings name: the dictionary service or offline SQLite files (DictionarySource).
class BookRepository : public QObject {
    Q_OBJECT
public:
    explicit BookRepository(ApiClient* client, QObject* parent = nullptr);

    ApiClient* client() const { return _client; }

    QCoro::Task<QList<Book>> fetchAllBooks();
    QCoro::Task<ShlokaCollection> fetchSlokams(QString book, QString part, QString section, QString chapter);
    QCoro::Task<AnalysisList> fetchShlokaAnalysis(
        QString book, QString part, QString section, QString chapter, QString slokano);
    QCoro::Task<QList<DictionaryEntry>> fetchDictionaryEntries(QString word);

private:
    bool _hasRemote() const;

    ApiClient* _client;
    DictionarySource _dictionary;
};
