#include "shloka_provider.h"


ShlokaProvider::ShlokaProvider(BookRepository* repository, QObject* parent)
    : ContentHolder(repository, parent)
{
}


QVariantList ShlokaProvider::shlokasList() const
{
    QVariantList list;
    if (!_shlokas)
        return list;
    list.reserve(_shlokas->size());
    for (const Shloka& shloka : _shlokas->values())
        list.append(
            QVariantMap { { QStringLiteral("slokano"), shloka.slokano }, { QStringLiteral("sparts"), shloka.sparts } });
    return list;
}

QStringList ShlokaProvider::spartsOf(const QString& slokano) const
{
    if (!_shlokas)
        return {};
    const Shloka* shloka = _shlokas->find(slokano);
    return shloka ? shloka->sparts : QStringList();
}

QString ShlokaProvider::slokanoAfter(const QString& slokano, int step) const
{
    if (!_shlokas)
        return {};
    const QList<Shloka>& verses = _shlokas->values();
    for (qsizetype at = 0; at < verses.size(); ++at) {
        if (verses[at].slokano != slokano)
            continue;
        const qsizetype next = at + step;
        return next >= 0 && next < verses.size() ? verses[next].slokano : QString();
    }
    return {};
}

void ShlokaProvider::loadShlokas(QString book, QString part, QString section, QString chapter)
{
    _load(&_shlokas, [repository = _repository, book, part, section, chapter] {
        return repository->fetchSlokams(book, part, section, chapter);
    });
}
