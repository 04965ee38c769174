#include "indexed_document.h"

#include "json_dom.h"
#include "json_fields.h"

std::shared_ptr<IndexedDocument> IndexedDocument::index(QByteArray body, const QString& label, const QString& address)
{
    auto document = std::make_shared<IndexedDocument>();
    const simdjson::dom::element root = JsonDom::parse(body, label);
    simdjson::dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        throw ContentError::typeError(
            JsonFields::mismatch(QStringLiteral("the document"), JsonFields::aList, JsonDom::describe(root)))
            .within(address);

    const std::vector<JsonDom::Span> spans = JsonDom::topLevelSpans(body);
    document->_total = qsizetype(array.size());
    if (qsizetype(spans.size()) != document->_total)
        throw ContentError::platform(QStringLiteral("%1 could not be indexed").arg(label));
    qint64 indexBytes = 0;
    size_t index = 0;
    // The elements of a verse, and the verses of a chapter, mostly follow one another: the keys of
    // the element before are looked up again only when they change.
    QByteArray chapterKey, verseKey, lastChapter, lastVerse;
    Chapter* chapter = nullptr;
    std::vector<qsizetype>* positions = nullptr;
    for (simdjson::dom::element element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS) {
            document->_failure = ContentError::typeError(JsonFields::mismatch(QStringLiteral("element %1").arg(index),
                                                             JsonFields::anObject, JsonDom::describe(element)))
                                     .within(address);
            break;
        }
        JsonDom::textForms(object, "chaptno", "slokano", &chapterKey, &verseKey);
        if (!chapter || chapterKey != lastChapter) {
            lastChapter = QByteArray(chapterKey.constData(), chapterKey.size()); // a copy of its own
            chapter = &document->_chapters[lastChapter];
            if (chapter->elements.empty())
                indexBytes += lastChapter.size() + qint64(sizeof(Chapter)) + 64;
            positions = nullptr;
        }
        const JsonDom::Span span = spans[index];
        chapter->elements.push_back(Span { span.offset, span.length });
        if (!positions || verseKey != lastVerse) {
            lastVerse = QByteArray(verseKey.constData(), verseKey.size());
            positions = &chapter->verses[lastVerse];
            if (positions->empty())
                indexBytes += lastVerse.size() + 64;
        }
        positions->push_back(qsizetype(chapter->elements.size()) - 1);
        indexBytes += qint64(sizeof(Span) + sizeof(qsizetype));
        ++index;
    }
    document->_body = std::move(body);
    document->_bytes = document->_body.capacity() + indexBytes;
    return document;
}

QList<JsonValue> IndexedDocument::chapter(const QString& chapter) const
{
    const auto found = _chapters.constFind(chapter.toUtf8());
    return found == _chapters.cend() ? QList<JsonValue>() : _read(found->elements);
}

QList<JsonValue> IndexedDocument::verse(const QString& chapter, const QString& slokano) const
{
    const auto found = _chapters.constFind(chapter.toUtf8());
    if (found == _chapters.cend())
        return {};
    const auto positions = found->verses.constFind(slokano.toUtf8());
    if (positions == found->verses.cend())
        return {};
    std::vector<Span> spans;
    spans.reserve(positions->size());
    for (qsizetype at : *positions)
        spans.push_back(found->elements[size_t(at)]);
    return _read(spans);
}

QList<JsonValue> IndexedDocument::_read(const std::vector<Span>& spans) const
{
    if (spans.empty())
        return {};
    // The elements' own bytes as one small array, parsed (and so checked) again on their own.
    qint64 size = 2;
    for (const Span& span : spans)
        size += span.length + 1;
    QByteArray text;
    text.reserve(size + JsonValue::parsePadding);
    text.append('[');
    for (const Span& span : spans) {
        if (text.size() > 1)
            text.append(',');
        text.append(_body.constData() + span.offset, span.length);
    }
    text.append(']');
    return JsonValue::parse(text, QStringLiteral("A kept document")).elements();
}

QByteArray IndexedDocument::takeBody()
{
    _chapters.clear();
    _total = 0;
    _bytes = 0;
    return std::move(_body);
}
