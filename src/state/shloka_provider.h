#pragma once

#include "content/book_repository.h"
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Holds the verses of the open chapter. A load never fails towards its caller: a failure becomes
// errorMessage and the previous verses stay. changed() is the one announcement (twice per load).
// Overlapping loads: only the newest load's result is applied, and isLoading stays set until the
// newest load has ended.
class ShlokaProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool hasShlokas READ hasShlokas NOTIFY changed)
    // [{slokano, sparts: [...]}] in the collection's order ([] when there is none).
    Q_PROPERTY(QVariantList shlokas READ shlokasList NOTIFY changed)

public:
    explicit ShlokaProvider(BookRepository* repository, QObject* parent = nullptr);
    static ShlokaProvider* create(QQmlEngine*, QJSEngine*);

    BookRepository* repository() const { return _repository; }
    bool isLoading() const { return _isLoading; }
    QString errorMessage() const { return _errorMessage; } // null QString when none
    bool hasError() const { return !_errorMessage.isNull(); }
    bool hasShlokas() const { return _shlokas.has_value() && !_shlokas->isEmpty(); }
    const std::optional<ShlokaCollection>& shlokas() const { return _shlokas; }
    QVariantList shlokasList() const;

    Q_INVOKABLE void loadShlokas(QString book, QString part, QString section, QString chapter);
    // The lines of the verse with that number; empty when there is no such verse.
    Q_INVOKABLE QStringList spartsOf(const QString& slokano) const;

signals:
    void changed();

private:
    QCoro::Task<> _loadShlokas(QString book, QString part, QString section, QString chapter);

    BookRepository* _repository;
    bool _isLoading = false;
    QString _errorMessage;
    std::optional<ShlokaCollection> _shlokas;
    quint64 _generation = 0;
};
