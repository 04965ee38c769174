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

const OfflineLexicon::Makers& OfflineLexicon::makers()
{
    const Makers& makers = installedMakers();
    if (!makers.kept || !makers.over || !makers.key)
        throw ContentError::exception(missingMessage);
    return makers;
}
