#pragma once

#include "content_holder.h"
#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>


// Holds the book list. A load never fails towards its caller: a failure becomes errorMessage and
// the previous list stays. changed() is the one announcement (twice per load: start and end).
class BookProvider : public ContentHolder {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(bool hasBooks READ hasBooks NOTIFY changed)
    // [{book, part1: [{part, part2: [{part, chapters: [...]}]}]}] ([] when there is none).
    Q_PROPERTY(QVariantList books READ booksList NOTIFY changed)

public:
    explicit BookProvider(BookRepository* repository, QObject* parent = nullptr);

    bool hasBooks() const { return _books.has_value() && !_books->isEmpty(); }
    const std::optional<QList<Book>>& books() const { return _books; }
    QVariantList booksList() const;

    Q_INVOKABLE void loadBooks();

private:
    std::optional<QList<Book>> _books;
};
