#include "start_location.h"

#include "shell/service_registry.h"
#include "state/analysis_provider.h"
#include "state/current_location.h"
#include "state/shloka_provider.h"
#include "state/ui_state_provider.h"

#include <QStringList>

std::optional<StartLocation> StartLocation::parse(const QString& path, QString* error)
{
    const QStringList levels = path.split(u'/');
    const auto refuse = [&](const QString& why) -> std::optional<StartLocation> {
        if (error)
            *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, why);
        return std::nullopt;
    };
    StartLocation place;
    if (levels.size() == 3) {
        place = { levels[0], QStringLiteral("null"), QStringLiteral("null"), levels[1], levels[2] };
    } else if (levels.size() == 5) {
        place = { levels[0], levels[1], levels[2], levels[3], levels[4] };
    } else {
        return refuse(QStringLiteral("a verse is named as BOOK/PART/SECTION/CHAPTER/VERSE, or BOOK/CHAPTER/VERSE "
                                     "in a book without parts and sections"));
    }
    if (place.book.isEmpty() || place.chapter.isEmpty() || place.verse.isEmpty())
        return refuse(QStringLiteral("the book, the chapter and the verse must be named"));
    return place;
}

void StartLocation::apply(ServiceRegistry& registry) const
{
    CurrentLocation* location = registry.location();
    location->setCurrentBook(book);
    location->setCurrentPart(part);
    location->setCurrentSection(section);
    location->setCurrentChapter(chapter);
    location->setCurrentSlokaNo(verse);
    UIStateProvider* ui = registry.uiState();
    ui->selectChapter(chapter);
    ui->selectSloka(verse);
    ui->setIsLeftCollapsed(true);
    ui->setIsRightCollapsed(true);
    registry.shlokaProvider()->loadShlokas(book, part, section, chapter);
    registry.analysisProvider()->loadAnalysis(book, part, section, chapter, verse);
}
