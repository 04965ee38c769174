#include "holder_directory.h"

HolderDirectory::Finders& HolderDirectory::_finders()
{
    static Finders finders;
    return finders;
}

void HolderDirectory::install(Finders finders) { _finders() = std::move(finders); }

BookProvider* HolderDirectory::bookProvider()
{
    const Finders& finders = _finders();
    return finders.books ? finders.books() : nullptr;
}

ShlokaProvider* HolderDirectory::shlokaProvider()
{
    const Finders& finders = _finders();
    return finders.verses ? finders.verses() : nullptr;
}

AnalysisProvider* HolderDirectory::analysisProvider()
{
    const Finders& finders = _finders();
    return finders.analysis ? finders.analysis() : nullptr;
}
