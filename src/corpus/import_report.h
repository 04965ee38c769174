#pragma once

#include <QString>
#include <QStringList>

// What an import read, wrote and skipped.
struct ImportReport {
    int files = 0;
    int books = 0;
    int chapters = 0;
    int verses = 0;
    int analysedVerses = 0;
    int words = 0;
    int skipped = 0; // pieces of input left out, each named in `problems`
    QStringList problems; // "file:line: reason", at most problemLimit of them kept
    static constexpr int problemLimit = 1000;

    void skip(const QString& file, qint64 line, const QString& reason)
    {
        ++skipped;
        if (problems.size() < problemLimit)
            problems << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason);
    }

    // "Imported 2 books: 3 chapters, 40 verses (12 with an analysis, 380 words) from 2 files; 1 piece skipped."
    QString summary() const;
};
