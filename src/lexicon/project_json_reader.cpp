/*
 * Streams a JSON array of entry objects from a file in 64 KiB blocks. A small scanner tracks
 * strings, escapes and bracket depth to find each element's bounds, so only one element is held
 * and parsed at a time with simdjson. Each element must be an object with text fields for word,
 * dict and meaning, with the capitalized key tried first. A bad element goes to the sink with its
 * starting line and is skipped, while a broken array structure throws ContentError. Progress is
 * reported after each block, and cancellation is checked before each read.
 */
#include "project_json_reader.h"

#include "content_error.h"
#include "lexicon_sink.h"
#include "lexicon_text.h"

#include <QDir>
#include <QFile>
#include <simdjson.h>

namespace {

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

// 256 MiB; a larger element is reported and skipped rather than parsed.
constexpr qsizetype largestElement = 256 << 20;

// The text of the first of two keys the object has; false when neither is a string.
bool field(simdjson::dom::object object, const char* serviceKey, const char* key, QString& out, bool& present)
{
    // When the first key exists but is not a string, this fails without trying the second.
    for (const char* name : { serviceKey, key }) {
        simdjson::dom::element value;
        if (object.at_key(name).get(value) != simdjson::SUCCESS)
            continue;
        present = true;
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return false;
        out = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return true;
    }
    present = false;
    return false;
}

} // namespace

void ProjectJsonReader::read(const QString& path, LexiconSink& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ContentError::exception(cannotRead(path, file.errorString()));
    const qint64 size = file.size();
    simdjson::dom::parser parser;

    enum class State { BeforeArray, BeforeElement, InElement, AfterElement, Done };
    State state = State::BeforeArray;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool tooLarge = false;
    qint64 line = 1;
    qint64 elementLine = 0;
    qint64 elementNumber = 0;
    QByteArray element;
    QByteArray block(1 << 16, Qt::Uninitialized);

    auto handle = [&] {
        ++elementNumber;
        const QString where = QStringLiteral("line %1").arg(elementLine);
        // A too-large element's bytes were already discarded while reading, so it is reported
        // without parsing.
        if (tooLarge) {
            sink.skip(where, QStringLiteral("the entry is larger than %1 MB").arg(largestElement >> 20));
            return;
        }
        simdjson::dom::element parsed;
        // padded_string copies the bytes with the padding simdjson needs; the parser is reused for
        // every element.
        const simdjson::padded_string padded(element.constData(), size_t(element.size()));
        if (const auto error = parser.parse(padded).get(parsed); error != simdjson::SUCCESS) {
            sink.skip(
                where, QStringLiteral("not valid JSON (%1)").arg(QString::fromUtf8(simdjson::error_message(error))));
            return;
        }
        simdjson::dom::object object;
        if (parsed.get_object().get(object) != simdjson::SUCCESS) {
            sink.skip(where, QStringLiteral("an entry should be an object with word, dict and meaning"));
            return;
        }
        QString values[3];
        const char* names[3][2] = { { "Word", "word" }, { "DICT", "dict" }, { "Meaning", "meaning" } };
        for (int i = 0; i < 3; ++i) {
            bool present = false;
            if (!field(object, names[i][0], names[i][1], values[i], present)) {
                sink.skip(where,
                    present ? QStringLiteral("\"%1\" should be a text").arg(QLatin1String(names[i][0]))
                            : QStringLiteral("the entry has no \"%1\"").arg(QLatin1String(names[i][0])));
                return;
            }
        }
        // Emptiness is checked after trimming. The word is stored trimmed, while the meaning and
        // dictionary name are passed as read, with no alternates.
        if (values[0].trimmed().isEmpty())
            sink.skip(where, QStringLiteral("the word is empty"));
        else if (values[1].trimmed().isEmpty())
            sink.skip(where, QStringLiteral("the dictionary name is empty"));
        else if (values[2].trimmed().isEmpty())
            sink.skip(where, QStringLiteral("the meaning is empty"));
        else
            sink.entry(values[0].trimmed(), {}, values[2], values[1]);
    };

    while (state != State::Done && !sink.cancelled()) {
        const qint64 got = file.read(block.data(), block.size());
        if (got <= 0)
            break;
        const char* bytes = block.constData();
        // An element carried over from the previous block starts at offset 0 here; otherwise there
        // is no start until one begins.
        qsizetype elementStart = state == State::InElement ? 0 : -1;
        for (qint64 i = 0; i < got && state != State::Done; ++i) {
            const char c = bytes[i];
            if (c == '\n')
                ++line;
            switch (state) {
            case State::BeforeArray:
                if (c == '[')
                    state = State::BeforeElement;
                else if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n')
                    && !(line == 1 && i < 3 && uchar(c) >= 0xEF))
                    throw ContentError::exception(cannotRead(
                        path, QStringLiteral("line %1: the file should hold a JSON array of entries").arg(line)));
                break;
            case State::BeforeElement:
            case State::AfterElement:
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                    break;
                // A ']' where an element could start ends the array, so "[]" ends at once.
                if (c == ']') {
                    state = State::Done;
                    break;
                }
                if (state == State::AfterElement) {
                    if (c != ',')
                        throw ContentError::exception(cannotRead(
                            path, QStringLiteral("line %1: expected \",\" or \"]\" between entries").arg(line)));
                    state = State::BeforeElement;
                    break;
                }
                // The first non-space character starts an element and resets the scanner; falling
                // through scans that character too, so a '{' raises depth to 1.
                state = State::InElement;
                elementLine = line;
                element.clear();
                tooLarge = false;
                depth = 0;
                inString = false;
                escaped = false;
                elementStart = qsizetype(i);
                [[fallthrough]];
            case State::InElement: {
                bool ends = false;
                // Inside a string, brackets and commas are ignored, and a backslash makes the next
                // character plain, so "\"" does not end the string.
                if (inString) {
                    if (escaped)
                        escaped = false;
                    else if (c == '\\')
                        escaped = true;
                    else if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    // A closing bracket at depth 0 belongs to the enclosing array and ends the
                    // element.
                    if (depth == 0) // the array's end right after a bare value
                        ends = true;
                    else
                        --depth;
                } else if (c == ',' && depth == 0) {
                    ends = true;
                }
                if (ends) {
                    // The element's bytes end before the comma or bracket that ended it.
                    if (!tooLarge)
                        element.append(bytes + elementStart, qsizetype(i) - elementStart);
                    handle();
                    // After a comma the next element may follow; after a closing bracket the array
                    // is finished.
                    state = c == ',' ? State::BeforeElement : State::Done;
                    elementStart = -1;
                }
                break;
            }
            case State::Done:
                break;
            }
        }
        // An element still open at the block's end takes the rest of the block. Once it passes the
        // limit, its buffer is dropped and tooLarge stays set until it ends, so memory stays near
        // the limit plus one block.
        if (state == State::InElement && elementStart >= 0) {
            if (!tooLarge)
                element.append(bytes + elementStart, qsizetype(got) - elementStart);
            if (element.size() > largestElement) {
                tooLarge = true;
                element.clear();
            }
        }
        sink.progress(file.pos(), size);
    }
    // A cancelled read returns without error, leaving what was already handed to the sink.
    if (sink.cancelled())
        return;
    // The unfinished element is handed on first, so it is reported (or entered) before the file
    // fails.
    if (state == State::InElement) {
        handle();
        throw ContentError::exception(cannotRead(path, QStringLiteral("line %1: the array is not closed").arg(line)));
    }
    // The file ended before any '[' or between elements without the closing ']'.
    if (state != State::Done)
        throw ContentError::exception(cannotRead(path,
            state == State::BeforeArray ? QStringLiteral("the file should hold a JSON array of entries")
                                        : QStringLiteral("line %1: the array is not closed").arg(line)));
}
