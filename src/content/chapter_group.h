#pragma once

#include "json_value.h"
#include <QStringList>

// A chapter group (shown to users as a "section"): its name and its chapter identifiers.
struct ChapterGroup {
    QString part; // "" when the document gives none
    QStringList chapters;

    // Throws ContentError::typeError when the object does not have the expected form.
    static ChapterGroup fromJson(const JsonValue& json);
};
