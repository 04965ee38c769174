#include "chapter_provider.h"


ChapterProvider::ChapterProvider(QObject* parent)
    : QObject(parent)
{
}

