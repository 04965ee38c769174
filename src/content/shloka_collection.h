#pragma once

#include "shloka.h"
#include <QHash>
#include <QList>

// The verses of one chapter: insertion-ordered by verse number. A repeated number keeps the
// position of its first appearance and the content of its last.
class ShlokaCollection {
public:
    void insert(const Shloka& shloka);
    qsizetype size() const { return _order.size(); }
    bool isEmpty() const { return _order.isEmpty(); }
    const QList<Shloka>& values() const { return _order; }
    // nullptr when no verse has that number.
    const Shloka* find(const QString& slokano) const;

private:
    QList<Shloka> _order;
    QHash<QString, qsizetype> _index;
};

// The analysis of one verse: one JSON object per word, in document order.
using AnalysisList = QList<JsonValue>;
