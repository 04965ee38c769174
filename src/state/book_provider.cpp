#include "book_provider.h"


BookProvider::BookProvider(BookRepository* repository, QObject* parent)
    : ContentHolder(repository, parent)
{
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
        list.append(QVariantMap { { QStringLiteral("book"), book.book }, { QStringLiteral("part1"), parts },
            { QStringLiteral("user"), book.userLibrary } });
    }
    return list;
}

void BookProvider::loadBooks()
{
    _load(&_books, [repository = _repository] { return repository->fetchAllBooks(); });
}
