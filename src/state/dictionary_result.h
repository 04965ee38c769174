#pragma once

#include "content/dictionary_entry.h"
#include <QList>
#include <QString>
#include <optional>

// The outcome of one dictionary lookup: its entries, or (entries absent) the text of its failure.
struct DictionaryResult {
    std::optional<QList<DictionaryEntry>> entries;
    QString error; // null when the lookup succeeded
};
