#pragma once

#include "shloka_collection.h"
#include <QByteArray>

// Readers of the two big local documents of a folder. Both validate the whole document with one
// long-lived parser and convert only the elements they keep. Failures throw ContentError and name
// the document by `address` (its file name when none is given).
namespace LocalDocuments {

// slokas.json: writes "📦 slokas.json loaded — total entries: N", keeps the elements whose "chaptno"
// text form equals `chapter`, writes "✅ Matched ...", converts them in order; an element that fails
// to convert is skipped after the two console lines "❌ Failed to parse sloka at index ..." and
// "🚨 Error: ...". Throws when the body is not a JSON array (or an element read by the filter is not
// an object).
ShlokaCollection readSlokas(const QByteArray& body, const QString& chapter, const QString& address = QString());

// The second half of readSlokas, for elements already kept: writes "✅ Matched ..." and converts them
// in order, skipping (with the two console lines) those that fail.
ShlokaCollection collectSlokas(const QList<JsonValue>& kept, const QString& chapter);

// analysis.json: the objects whose "chaptno" text form equals `chapter` and, only then, whose
// "slokano" text form equals `slokano`, in file order. Throws when the body is not a JSON array or an
// element is not an object.
AnalysisList readAnalysis(
    const QByteArray& body, const QString& chapter, const QString& slokano, const QString& address = QString());

}
