#pragma once

#include "api_client.h"
#include "book.h"
#include "dictionary_entry.h"
#include "dictionary_source.h"

#include <QSet>
#include <memory>

// The one entry point through which the state holders obtain content: local first, then the
// remote content API when the local attempt fails. With no remote content API configured, the local
// failure itself is passed on (its own reason: a 404, invalid JSON, a refused address). Dictionary entries come from the dictionary
// the settings name: the dictionary service or offline SQLite files (DictionarySource).
class BookRepository : public QObject {
    Q_OBJECT
public:
    explicit BookRepository(ApiClient* client, QObject* parent = nullptr);

    ApiClient* client() const { return _client; }

    // The site's books (local, else remote), then the books of the user's own library
    // (settings().userLibraryFolder), which are read from that folder only. A user's book named like
    // one of the site's is left out with a console line.
    QCoro::Task<QList<Book>> fetchAllBooks();
    QCoro::Task<ShlokaCollection> fetchSlokams(QString book, QString part, QString section, QString chapter);
    QCoro::Task<AnalysisList> fetchShlokaAnalysis(
        QString book, QString part, QString section, QString chapter, QString slokano);
    QCoro::Task<QList<DictionaryEntry>> fetchDictionaryEntries(QString word);

    // Whether the book was listed from the user's library by the last fetchAllBooks.
    bool isUserBook(const QString& book) const { return _userBooks.contains(book); }

private:
    bool _hasRemote() const;
    QCoro::Task<QList<Book>> _fetchSiteBooks();
    QCoro::Task<QList<Book>> _fetchUserBooks();
    ApiClient* _userClient();

    ApiClient* _client;
    std::unique_ptr<ApiClient> _user; // reads the user's library folder
    QSet<QString> _userBooks;
    DictionarySource _dictionary;
};
