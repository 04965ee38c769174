#pragma once

#include "content/book_repository.h"
#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Holds the book list. A load never fails towards its caller: a failure becomes errorMessage and
// the previous list stays. changed() is the one announcement (twice per load: start and end).
// Overlapping loads: only the newest load's result is applied, and isLoading stays set until the
// newest load has ended.
class BookProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool hasBooks READ hasBooks NOTIFY changed)
    // [{book, part1: [{part, part2: [{part, chapters: [...]}]}]}] ([] when there is none).
    Q_PROPERTY(QVariantList books READ booksList NOTIFY changed)

public:
    explicit BookProvider(BookRepository* repository, QObject* parent = nullptr);
    static BookProvider* create(QQmlEngine*, QJSEngine*);

    BookRepository* repository() const { return _repository; }
    bool isLoading() const { return _isLoading; }
    QString errorMessage() const { return _errorMessage; } // null QString when none
    bool hasError() const { return !_errorMessage.isNull(); }
    bool hasBooks() const { return _books.has_value() && !_books->isEmpty(); }
    const std::optional<QList<Book>>& books() const { return _books; }
    QVariantList booksList() const;

    Q_INVOKABLE void loadBooks();

signals:
    void changed();

private:
    QCoro::Task<> _loadBooks();

    BookRepository* _repository;
    bool _isLoading = false;
    QString _errorMessage;
    std::optional<QList<Book>> _books;
    quint64 _generation = 0;
};
