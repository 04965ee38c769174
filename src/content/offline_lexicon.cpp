#include "offline_lexicon.h"

#include "content_error.h"

const QString OfflineLexicon::missingMessage = QStringLiteral("This reader was started without its offline dictionaries.");

namespace {
OfflineLexicon::Makers& installedMakers()
{
    static OfflineLexicon::Makers makers;
    return makers;
}
}

void OfflineLexicon::install(Makers makers) { installedMakers() = std::move(makers); }

bool OfflineLexicon::isInstalled()
{
    const Makers& makers = installedMakers();
    return makers.kept && makers.over && makers.key;
}

const OfflineLexicon::Makers& OfflineLexicon::makers()
{
    if (!isInstalled())
        throw ContentError::exception(missingMessage);
    return installedMakers();
}
