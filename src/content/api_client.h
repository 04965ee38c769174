#pragma once

#include "content_settings.h"
#include "shloka_collection.h"
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <functional>

// The only part of the reader that talks to the network: the local static site, the remote
// content API and the dictionary service. Every failure is a ContentError.
class ApiClient : public QObject {
    Q_OBJECT
public:
    using AddressReporter = std::function<void(const QString&)>;

    static inline const QString localBaseUrl = QStringLiteral("/books/data/books");
    static inline const QString dictionaryPath = QStringLiteral("/cgi-bin/dkr/MT/dict_help_json.cgi");

    // showApiUrl is called with the complete address before every request.
    ApiClient(AddressReporter showApiUrl, ContentSettings settings, QObject* parent = nullptr);

    const ContentSettings& settings() const { return _settings; }

    QCoro::Task<QList<JsonValue>> fetchBooksJson();
    QCoro::Task<QList<JsonValue>> getJsonList(QString path);
    QCoro::Task<JsonValue> getJsonMap(QString path);
    QCoro::Task<ShlokaCollection> getSlokamsFromLocal(QString book, QString part, QString section, QString chapter);
    QCoro::Task<AnalysisList> getSlokaAnalysisFromLocal(
        QString book, QString part, QString section, QString chapter, QString slokano);
    QCoro::Task<QList<JsonValue>> getDictionaryData(QString word);

private:
    AddressReporter _showApiUrl;
    ContentSettings _settings;
    QNetworkAccessManager _network;
};
