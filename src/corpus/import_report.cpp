/*
 * Renders an ImportReport as the one-sentence summary shown after an import.
 */
#include "import_report.h"

QString ImportReport::summary() const
{
    // Each arg() fills the lowest marker still left, so the calls follow %1 to %13 in order; a
    // noun is singular only when its count is exactly 1, so 0 gives "books".
    return QStringLiteral("Imported %1 %2: %3 %4, %5 %6 (%7 with an analysis, %8 %9) from %10 %11; %12 %13 skipped.")
        .arg(books)
        .arg(books == 1 ? QStringLiteral("book") : QStringLiteral("books"))
        .arg(chapters)
        .arg(chapters == 1 ? QStringLiteral("chapter") : QStringLiteral("chapters"))
        .arg(verses)
        .arg(verses == 1 ? QStringLiteral("verse") : QStringLiteral("verses"))
        .arg(analysedVerses)
        .arg(words)
        .arg(words == 1 ? QStringLiteral("word") : QStringLiteral("words"))
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        .arg(skipped)
        .arg(skipped == 1 ? QStringLiteral("piece") : QStringLiteral("pieces"));
}
