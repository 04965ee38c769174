#include "local_documents.h"

#include "console.h"
#include "content_error.h"
#include "json_dom.h"
#include "json_fields.h"

#include <optional>

namespace {

std::string_view view(const QByteArray& bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }

// The whole document as an array; anything else fails like a type check of the body.
simdjson::dom::array topLevelArray(const QByteArray& body, const QString& label, const QString& address)
{
    const simdjson::dom::element root = JsonDom::parse(body, label);
    simdjson::dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        throw ContentError::typeError(
            JsonFields::mismatch(QStringLiteral("the document"), JsonFields::aList, JsonDom::describe(root)))
            .within(address);
    return array;
}

// An element the filter reads must be an object.
simdjson::dom::object elementObject(simdjson::dom::element element, size_t index, const QString& address)
{
    simdjson::dom::object object;
    if (element.get_object().get(object) != simdjson::SUCCESS)
        throw ContentError::typeError(JsonFields::mismatch(QStringLiteral("element %1").arg(index), JsonFields::anObject,
                                          JsonDom::describe(element)))
            .within(address);
    return object;
}

QString orFileName(const QString& address, const QString& fileName) { return address.isEmpty() ? fileName : address; }

}

ShlokaCollection LocalDocuments::readSlokas(const QByteArray& body, const QString& chapter, const QString& address)
{
    const QString document = orFileName(address, QStringLiteral("slokas.json"));
    const simdjson::dom::array array = topLevelArray(body, QStringLiteral("The verses document ") + document, document);
    const size_t total = array.size();

    // Filter and take the kept elements out of the parser's buffers before any console line is
    // written, so that nothing a message handler does can touch them.
    const QByteArray wanted = chapter.toUtf8();
    JsonDom::ValueBudget budget { JsonValue::maxValues, JsonValue::maxValues, document };
    QList<JsonValue> kept;
    size_t index = 0;
    std::optional<ContentError> failure;
    for (simdjson::dom::element element : array) {
        simdjson::dom::object object;
        try {
            object = elementObject(element, index, document);
        } catch (const ContentError& error) {
            failure = error; // the counting line comes first, then the failure
            break;
        }
        if (JsonDom::textFormEquals(object, "chaptno", view(wanted))) {
            try {
                kept.append(JsonDom::toValue(element, budget));
            } catch (const ContentError& error) {
                failure = error;
                break;
            }
        }
        ++index;
    }
    Console::write(QStringLiteral("📦 slokas.json loaded — total entries: %1").arg(total));
    if (failure)
        throw *failure;
    return collectSlokas(kept, chapter);
}

ShlokaCollection LocalDocuments::collectSlokas(const QList<JsonValue>& kept, const QString& chapter)
{
    Console::write(QStringLiteral("✅ Matched %1 slokas for chapter %2").arg(kept.size()).arg(chapter));
    ShlokaCollection collection;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        try {
            collection.insert(Shloka::fromJson(kept[i]));
        } catch (const ContentError& error) {
            Console::write(QStringLiteral("❌ Failed to parse sloka at index %1: %2").arg(i).arg(kept[i].toJsonText()));
            Console::write(QStringLiteral("🚨 Error: ") + error.text());
        }
    }
    return collection;
}

AnalysisList LocalDocuments::readAnalysis(
    const QByteArray& body, const QString& chapter, const QString& slokano, const QString& address)
{
    const QString document = orFileName(address, QStringLiteral("analysis.json"));
    const simdjson::dom::array array
        = topLevelArray(body, QStringLiteral("The analysis document ") + document, document);

    const QByteArray wantedChapter = chapter.toUtf8();
    const QByteArray wantedSlokano = slokano.toUtf8();
    JsonDom::ValueBudget budget { JsonValue::maxValues, JsonValue::maxValues, document };
    AnalysisList kept;
    size_t index = 0;
    for (simdjson::dom::element element : array) {
        const simdjson::dom::object object = elementObject(element, index, document);
        if (JsonDom::textFormsEqual(object, "chaptno", view(wantedChapter), "slokano", view(wantedSlokano)))
            kept.append(JsonDom::toValue(element, budget));
        ++index;
    }
    return kept;
}
