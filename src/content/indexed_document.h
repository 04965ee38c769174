#pragma once

#include "content_error.h"
#include "json_value.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <vector>

// A site document (a verses or an analysis file: a JSON array of objects) validated once and kept
// as its own bytes with an index of where each element lies, by the text forms of its "chaptno" and
// "slokano". The elements of one chapter or one verse are then read from their few bytes alone,
// without reading the document again.
//
// Made on a worker (index() validates the whole document with the thread's long-lived parser);
// afterwards read-only, so any thread may read it.
class IndexedDocument {
public:
    // Validates `body` whole and indexes it. A body that is not valid JSON or not an array throws
    // ContentError (naming the document by `label` and `address`, as the readers do). An element that
    // is not an object does not throw here: the document keeps the failure (failure()), because a
    // reader writes its counting line before it.
    static std::shared_ptr<IndexedDocument> index(QByteArray body, const QString& label, const QString& address);

    qsizetype total() const { return _total; }
    // The failure the filter meets (an element that is not an object), if any.
    const std::optional<ContentError>& failure() const { return _failure; }

    // The elements whose "chaptno" text form equals `chapter`, in document order.
    QList<JsonValue> chapter(const QString& chapter) const;
    // Those of them whose "slokano" text form equals `slokano`, in document order.
    QList<JsonValue> verse(const QString& chapter, const QString& slokano) const;

    // Memory held: the bytes and the index.
    qint64 bytes() const { return _bytes; }
    // The bytes, for the next document to be read into; only from a document no one reads any more.
    QByteArray takeBody();

private:
    struct Span {
        qint64 offset;
        qint64 length;
    };
    struct Chapter {
        std::vector<Span> elements; // in document order
        QHash<QByteArray, std::vector<qsizetype>> verses; // positions in `elements`
    };

    QList<JsonValue> _read(const std::vector<Span>& spans) const;

    QByteArray _body;
    QHash<QByteArray, Chapter> _chapters;
    qsizetype _total = 0;
    qint64 _bytes = 0;
    std::optional<ContentError> _failure;
};
