#include "book_provider.h"

#include "failure_text.h"
#include "shell/service_registry.h"
#include <QJSEngine>
#include <QPointer>

BookProvider::BookProvider(BookRepository* repository, QObject* parent)
    : QObject(parent)
    , _repository(repository)
{
}

BookProvider* BookProvider::create(QQmlEngine*, QJSEngine*)
{
    BookProvider* holder = ServiceRegistry::instance().bookProvider();
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}

QVariantList BookProvider::booksList() const
{
    QVariantList list;
    if (!_books)
        return list;
    for (const Book& book : *_books) {
        QVariantList parts;
        for (const Part& part : book.part1) {
            QVariantList groups;
            for (const ChapterGroup& group : part.part2)
                groups.append(QVariantMap {
                    { QStringLiteral("part"), group.part }, { QStringLiteral("chapters"), group.chapters } });
            parts.append(QVariantMap { { QStringLiteral("part"), part.part }, { QStringLiteral("part2"), groups } });
        }
        list.append(QVariantMap { { QStringLiteral("book"), book.book }, { QStringLiteral("part1"), parts } });
    }
    return list;
}

void BookProvider::loadBooks() { _loadBooks(); }

QCoro::Task<> BookProvider::_loadBooks()
{
    const quint64 generation = ++_generation;
    QPointer<BookProvider> self(this);
    _errorMessage = QString();
    _isLoading = true;
    emit changed();

    std::optional<QList<Book>> loaded;
    QString failure;
    try {
        loaded = co_await _repository->fetchAllBooks();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || generation != _generation)
        co_return; // destroyed, or a newer load has started: its result decides

    if (loaded)
        _books = std::move(loaded);
    else
        _errorMessage = failure;
    _isLoading = false;
    emit changed();
}
